// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the search window framework and its configuration.

#pragma once

#include "appcontext.h"
#include "convert.h"
#include "gridmodel.h"
#include "searchquery.h"
#include "lookuppick.h"
#include "widgethelpers.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QString>
#include <QWidget>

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
    ToField mode = ToField::SqlPattern;    // how the typed text joins the piece
    KeyFilter keyFilter = KeyFilter::None; // Enter always starts the search
    int widthTwips = 0; // 0: the box fills its place

    // Optional "..." button beside the box asking for a pick from a lookup
    // list; its field is the box. Its list may follow the kind chosen at the
    // click (categoryByOption). Its text label, where it has one, shows the
    // text of the typed value in the list (the town of a postal code),
    // refreshed when the box loses the focus and when a pick comes back.
    std::optional<LookupDef> lookup{};

    // Joining word written before this criterion when another one precedes it;
    // unset: the window's joining word.
    std::optional<QString> joiner{};
    // Box texts (compared exactly, letter case included) that stand for a
    // whole condition of their own instead of piece + converted text.
    QHash<QString, QString> conditionForText{};
};

// A FROM part that joins what some criteria search: used when all of them are filled.
struct FromVariant
{
    QStringList whenFilled;
    QString from;
};

// An option group above the criteria ("Vis": games or programs) whose choice
// closes every search with a condition of its own. It is no criterion: a
// search with only the kind chosen starts nothing.
struct KindChoice
{
    QString name;        // option array, "optTYPE": optTYPE1, optTYPE2 ...
    QString frameTitle;  // "Vis"
    QStringList labels;  // the first is selected at start
    QStringList pieces;  // closing condition of each option: " optTYPE = 1" ...
    QString joiner;      // written before it, after the criteria
};

// Where the grid goes when the window is resized, in twips. The grid's width
// is the measured width less the allowance (and less its left, where so
// said); its height the measured height less its top and the allowance.
struct GridPlacement
{
    bool innerArea = false; // measure the window's inner area, else its outer frame
    int left = 60;
    int widthAllowance = 180;
    bool widthLessLeft = true;
    int heightAllowance = 450;
    // A width or height that does not fit ends the resize; where set, the
    // other one is still tried.
    bool eachSizeOnItsOwn = false;
};

// One choice of optSort. Named apart from the editors' SortOption: the
// program links both libraries, and two classes of one name would be one
// class to the linker.
struct SearchSort
{
    QString label{};
    QString order{}; // " ORDER BY TPERSON.FORNAVN"
    QString control{}; // objectName of the option; "" = "optSort" and its place (1, 2, ...)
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
    // Rows of the "Søgefelter" frame as criterion names, left to right; the
    // tab order follows them. A criterion not named: a row of its own, in
    // query order.
    QList<QStringList> rows;
    QString select;
    // FROM part: the first variant whose criteria are all filled (most
    // specific first), else the plain one.
    QString from;
    QList<FromVariant> fromVariants;
    QString joiner = QStringLiteral("AND");
    std::optional<KindChoice> kind;
    QList<SearchSort> sorts;

    QList<GridColumn> columns; // first: the record key, hidden
    QString emptyQuery;        // asks for key 0: an empty grid

    Collection collection = Collection::Contacts; // its CurrentKey and editor
    QString reportCaption;                        // title of the report dialog
    GridPlacement gridPlacement;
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
    [[nodiscard]] int selectedKind() const; // 1-based; 0 without a kind choice
    [[nodiscard]] DataGrid *grid() const noexcept { return m_grid; }
    [[nodiscard]] GridModel *gridModel() const noexcept { return m_model; }
    // The last search that ran, with its values written in as literals for
    // reading ("" before any); the grid ran lastSearch() with them bound.
    [[nodiscard]] QString lastQuery() const { return m_lastSearch.shown; }
    [[nodiscard]] const SearchQuery &lastSearch() const noexcept { return m_lastSearch; }
    // What the user has entered now: the criteria's texts and the options chosen.
    [[nodiscard]] SearchEntry entry() const;

protected:
    // A caption known only when the window loads (the own database's name).
    void setCaption(const QString &caption);

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolbar();
    void buildCriteria(QGroupBox *frame);
    void buildSorts(QGroupBox *frame);
    [[nodiscard]] QGroupBox *buildKind();
    void Form_Load();
    void Form_Resize();
    void Toolbar1_ButtonClick(const QString &key);
    void lookupButton_Click(int index);
    void refreshTextLabel(int index);
    void runQuery(const QString &sql, const QList<QVariant> &parameters = {});

    AppContext &m_ctx;
    SearchConfig m_config;
    QWidget *m_top = nullptr;
    QToolBar *m_toolbar = nullptr;
    QList<QLineEdit *> m_boxes;
    QList<QLabel *> m_labels;
    QHash<int, QLabel *> m_textLabels; // criterion index -> its lookup text label
    QList<QWidget *> m_cells; // the place of each box: box, button, extras
    QList<QRadioButton *> m_sorts;
    QList<QRadioButton *> m_kinds;
    DataGrid *m_grid = nullptr;
    GridModel *m_model = nullptr;
    SearchQuery m_lastSearch;
    bool m_loaded = false;
};

} // namespace fjk
