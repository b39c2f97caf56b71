// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the help viewer.

#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTextBrowser;
class QAction;
class QUrl;

namespace fjk {

// One help page: its file's base name ("tdata"), title and keywords.
struct HelpPage
{
    QString name;
    QString title;
    QStringList keywords;
};

// Reads the pages of a help folder: titles and the keywords of
// <meta name="keywords" content="a; b; c">.
[[nodiscard]] QList<HelpPage> readHelpPages(const QString &folder);
// The pages index.html links to, in the order of its links.
[[nodiscard]] QStringList contentsOrder(const QString &folder);

// The help viewer: the help pages in a browser, with a contents list and a
// keyword index to search, and back, forward and home.
class HelpViewer final : public QWidget
{
    Q_OBJECT

public:
    HelpViewer(const QString &folder, QWidget *parent = nullptr);
    ~HelpViewer() override;

    [[nodiscard]] const QString &folder() const { return m_folder; }
    [[nodiscard]] bool hasPage(const QString &name) const;
    // The shown page's name ("tdata").
    [[nodiscard]] QString currentPage() const;

    // Shows a page by name; an unknown name shows the contents page.
    void showPage(const QString &name);
    // The contents page with the contents list in front.
    void showContents();
    // The keyword index in front, with the search word given.
    void showSearch(const QString &word);

private:
    void fillContents();
    void fillKeywords();
    void searchWordChanged(const QString &word);
    void keywordChanged();
    void showChosenTopic();
    void sourceChanged(const QUrl &source);
    [[nodiscard]] QString titleOf(const QString &page) const;

    QString m_folder;
    QList<HelpPage> m_pages;
    QHash<QString, QStringList> m_keywordPages; // keyword in lower case -> page names
    QTabWidget *m_tabs = nullptr;
    QListWidget *m_contents = nullptr;
    QLineEdit *m_searchWord = nullptr;
    QListWidget *m_keywords = nullptr;
    QListWidget *m_topics = nullptr;
    QTextBrowser *m_browser = nullptr;
    QAction *m_back = nullptr;
    QAction *m_forward = nullptr;
    bool m_placed = false;

    Q_DISABLE_COPY_MOVE(HelpViewer)

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace fjk
