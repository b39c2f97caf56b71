#pragma once

#include "appcontext.h"
#include "gridmodel.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolBar;
class QToolButton;

namespace fjk {

class DataGrid;
class SearchBase;

// One criterion box of a search window and the condition it adds when filled.
struct SearchCriterion
{
    QString name{};    // objectName of the box; as a rule the column it searches
    QString label{};   // caption with its "&" access key
    int maxLength = 50;
    QString piece{};   // " FORNAVN LIKE ", " POSTNR = " ...
    int mode = 20;     // text-to-field mode of the typed text: 20 LIKE, 10 "=" on text, 1 number
    int keyFilter = 0; // 1 digits, 2 dates; Enter always starts the search
    bool sameRow = false; // shares the frame row of the criterion before it
    int widthTwips = 0;   // 0: the box fills its place

    // Optional "..." button beside the box asking for a pick from a lookup list.
    QString lookupButton{}; // objectName, e.g. "cmdPostnrHent"
    QString lookupTooltip{};
    QString lookupCategory{};
    std::function<QString()> lookupCategoryNow{}; // when the category depends on the window's state
    QString lookupCaption{};      // the word naming the list: "Postnr."
    bool lookupPassesText = true; // hand the box's text to the lookup window as its current value

    // Joining word written before this criterion when another one precedes it;
    // unset: the window's joining word.
    std::optional<QString> joiner{};
    // The whole condition for a text, where it is more than piece + converted text.
    std::function<QString(const QString &text)> condition{};
};

struct SearchSortOption
{
    QString label{};
    QString order{}; // " ORDER BY TPERSON.FORNAVN"
};

// Everything a concrete search window says about itself.
struct SearchConfig
{
    QString name;    // window name, "TSØG"
    QString caption;
    int widthTwips = 7770;
    int heightTwips = 5625;
    QString helpTopic;

    QList<SearchCriterion> criteria; // in the order they enter the query
    QString select;
    // FROM part; it may join a table only when a criterion needing it is filled.
    std::function<QString(const SearchBase &)> from;
    QString joiner = QStringLiteral("AND");
    // Conditions every search carries after the criteria, joining word included.
    std::function<QString(const SearchBase &)> tail;
    QList<SearchSortOption> sorts;

    QList<GridColumn> columns; // first: the record key, hidden
    QString emptyQuery;        // asks for key 0: an empty grid

    Collection collection = Collection::Contacts; // its CurrentKey and editor
    QString reportCaption;                        // title of the report dialog
};

// The search window pattern shared by the six collections: criteria, sort
// options and a read-only result grid; the hits open in the collection's editor.
// A concrete window is its SearchConfig plus the odd event of its own.
class SearchBase : public QWidget
{
    Q_OBJECT

public:
    SearchBase(AppContext &ctx, SearchConfig config, QWidget *parent = nullptr);
    ~SearchBase() override;
    Q_DISABLE_COPY_MOVE(SearchBase)

    Q_INVOKABLE void StartSearch();
    Q_INVOKABLE void ShowSelected();
    Q_INVOKABLE void ClearSearch();
    Q_INVOKABLE void ClearResult();
    Q_INVOKABLE void PrintReport();

    [[nodiscard]] const SearchConfig &config() const noexcept { return m_config; }
    [[nodiscard]] AppContext &context() const noexcept { return m_ctx; }
    [[nodiscard]] QLineEdit *criterion(const QString &name) const;
    [[nodiscard]] QLineEdit *criterionAt(int index) const;
    [[nodiscard]] QLabel *criterionLabel(int index) const;
    // True when the named criterion's box holds text.
    [[nodiscard]] bool filled(const QString &name) const;
    [[nodiscard]] int selectedSort() const; // 1-based, as optSort(n)
    [[nodiscard]] DataGrid *grid() const noexcept { return m_grid; }
    [[nodiscard]] GridModel *gridModel() const noexcept { return m_model; }
    // The query text the last search that ran put together ("" before any).
    [[nodiscard]] QString lastQuery() const { return m_lastQuery; }
    // The query the search would run now; nullopt when every criterion is empty
    // or a number criterion holds something else than digits.
    [[nodiscard]] std::optional<QString> queryText() const;

protected:
    // A caption known only when the window loads (the own database's name).
    void setCaption(const QString &caption);
    // Adds a widget after a criterion's box (and its "..." button) on its row.
    void addBesideCriterion(const QString &name, QWidget *widget, int stretch = 0);
    // A pick came back from the lookup window for criterion `index`.
    virtual void lookupPicked(int index, const QString &value, const QString &text);

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar();
    void buildCriteria(QGroupBox *frame);
    void buildSorts(QGroupBox *frame);
    void Form_Load();
    void Form_Resize();
    void Toolbar1_ButtonClick(const QString &key);
    void lookupButton_Click(int index);
    // The first number criterion that holds something else than digits, or -1.
    [[nodiscard]] int badNumberCriterion() const;
    [[nodiscard]] bool anyFilled() const;
    [[nodiscard]] QString assemble() const;
    void runQuery(const QString &sql);

    AppContext &m_ctx;
    SearchConfig m_config;
    QWidget *m_top = nullptr;
    QToolBar *m_toolbar = nullptr;
    QList<QLineEdit *> m_boxes;
    QList<QLabel *> m_labels;
    QList<QWidget *> m_cells; // the place of each box: box, button, extras
    QList<QRadioButton *> m_sorts;
    DataGrid *m_grid = nullptr;
    GridModel *m_model = nullptr;
    QString m_lastQuery;
    bool m_loaded = false;
};

} // namespace fjk
