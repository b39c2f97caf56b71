// SPDX-License-Identifier: GPL-3.0-or-later
// The help viewer: pages, contents and keyword search.

#include "helpviewer.h"

#include "style.h"
#include "widgethelpers.h"

#include <QAction>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace fjk {

namespace {

// Name of the contents page: showPage falls back to it for an unknown name, fillContents puts it
// first, and contentsOrder leaves it out of its list.
const QString indexPage = QStringLiteral("index");

// A file that cannot be opened reads as an empty string, so a page that cannot be read gets no
// keywords and its name as its title, and an unreadable index.html gives an empty contents order.
// The bytes are always read as UTF-8, whatever the page declares.
QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Markup to plain text: tags dropped, the common entities decoded, blanks folded.
QString plainText(QString html)
{
    // [^>]* keeps each match inside one tag, so the text between two tags survives.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    html.remove(tag);
    // &amp; is decoded last, so "&amp;lt;" becomes the text "&lt;" and not "<"; decoding it first
    // would decode twice.
    html.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&#39;"), QLatin1String("'"))
        .replace(QLatin1String("&nbsp;"), QLatin1String(" "))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    // simplified() turns runs of blanks and line breaks into one space and trims both ends, so a
    // title spread over several lines reads as one line.
    return html.simplified();
}

// Finds name="value" or name='value', case-insensitively. Group 2 holds a double-quoted value and
// group 3 a single-quoted one. An unquoted value or a missing attribute gives an empty string.
// `name` goes into the pattern as it is, so it must not hold pattern characters.
QString attribute(const QString &tag, const QString &name)
{
    const QRegularExpression re(QStringLiteral("\\b%1\\s*=\\s*(\"([^\"]*)\"|'([^']*)')").arg(name),
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(tag);
    if (!m.hasMatch())
        return {};
    // A group that took part is non-null even when empty, so content="" gives an empty value
    // rather than falling through to group 3.
    return m.captured(2).isNull() ? m.captured(3) : m.captured(2);
}

// Danish collation puts æ, ø and å after z. Ignoring case keeps "eksport" and "Eksport" together
// in the sorted lists.
QCollator danishOrder()
{
    QCollator collator{QLocale(QLocale::Danish, QLocale::Denmark)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

QList<HelpPage> readHelpPages(const QString &folder)
{
    // Lazy .*? with DotMatchesEverything takes the first title only, even when it spans several
    // lines.
    static const QRegularExpression titleRe(QStringLiteral("<title[^>]*>(.*?)</title>"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression metaRe(QStringLiteral("<meta\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);

    QList<HelpPage> pages;
    const QDir dir(folder);
    // Only *.html files directly in the folder are read, in file name order; that order later
    // decides which spelling of a keyword is shown.
    const QStringList files = dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const QString html = readText(dir.filePath(file));
        HelpPage page;
        // completeBaseName drops only the last suffix: "a.b.html" gives "a.b".
        page.name = QFileInfo(file).completeBaseName();
        page.title = plainText(titleRe.match(html).captured(1));
        if (page.title.isEmpty())
            page.title = page.name;
        // Every keywords meta tag counts, and its content is split on ';' with blank parts
        // dropped: "Kontakter; ; eksport" gives "Kontakter" and "eksport". A word repeated within
        // a page is kept twice here; fillKeywords lists each page once per keyword.
        auto metas = metaRe.globalMatch(html);
        while (metas.hasNext()) {
            const QString tag = metas.next().captured(0);
            if (attribute(tag, QStringLiteral("name")).compare(QLatin1String("keywords"), Qt::CaseInsensitive) != 0)
                continue;
            const QStringList words = plainText(attribute(tag, QStringLiteral("content"))).split(QLatin1Char(';'));
            for (const QString &word : words) {
                if (!word.trimmed().isEmpty())
                    page.keywords << word.trimmed();
            }
        }
        pages << page;
    }
    return pages;
}

// Reads the links of index.html in document order and keeps each page once, at its first link.
QStringList contentsOrder(const QString &folder)
{
    static const QRegularExpression linkRe(QStringLiteral("<a\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const QString html = readText(QDir(folder).filePath(indexPage + QStringLiteral(".html")));
    QStringList order;
    auto links = linkRe.globalMatch(html);
    while (links.hasNext()) {
        QString href = attribute(links.next().captured(0), QStringLiteral("href"));
        // The fragment is dropped first: "tdata.html#top" gives "tdata.html".
        href = href.section(QLatin1Char('#'), 0, 0);
        // A ':' marks a scheme such as http: or mailto:, and a '/' a page in another folder; both
        // are skipped.
        if (href.contains(QLatin1Char(':')) || href.contains(QLatin1Char('/')) || !href.endsWith(QLatin1String(".html")))
            continue; // only the help's own pages
        // chopped(5) removes ".html".
        const QString name = href.chopped(5);
        if (!order.contains(name) && name != indexPage)
            order << name;
    }
    return order;
}

// The pages are read once, here. A viewer keeps the folder's state from when it was made, and
// HelpService makes a new one when the help folder changes.
HelpViewer::HelpViewer(const QString &folder, QWidget *parent)
    : QWidget(parent, Qt::Window), m_folder(folder), m_pages(readHelpPages(folder))
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Fjordkisten: Hjælp"));
    // Closing only hides the window, so the viewer, its history and its place survive until the
    // next show; HelpService holds it by QPointer.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setAccessibleName(QStringLiteral("Hjælpetekst"));
    // Relative links and images in a page are resolved against the help folder.
    m_browser->setSearchPaths({folder});
    // Links to other sites open in the system's browser instead of in the help browser.
    m_browser->setOpenExternalLinks(true);

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("helpToolbar"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_back = toolbar->addAction(Style::icon(QStringLiteral("previous")), QStringLiteral("&Tilbage"));
    m_back->setObjectName(QStringLiteral("helpBack"));
    m_back->setShortcut(QKeySequence::Back);
    m_forward = toolbar->addAction(Style::icon(QStringLiteral("next")), QStringLiteral("&Frem"));
    m_forward->setObjectName(QStringLiteral("helpForward"));
    m_forward->setShortcut(QKeySequence::Forward);
    QAction *home = toolbar->addAction(Style::icon(QStringLiteral("first")), QStringLiteral("F&orside"));
    home->setObjectName(QStringLiteral("helpHome"));
    home->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    // The browser enables them through backwardAvailable and forwardAvailable once it has history
    // to move through.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(home, &QAction::triggered, this, [this] { showPage(indexPage); });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    // Each page change, whether by link, history or list, updates the contents selection.
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpViewer::sourceChanged);

    // Contents: the pages in the order the contents page links to them.
    m_contents = new QListWidget;
    m_contents->setObjectName(QStringLiteral("helpContents"));
    m_contents->setAccessibleName(QStringLiteral("Indhold"));
    // Both activation and a single click open the page, so the list works from the keyboard and
    // with one click.
    connect(m_contents, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { showPage(item->data(Qt::UserRole).toString()); });
    connect(m_contents, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { showPage(item->data(Qt::UserRole).toString()); });

    // Search: the keywords of all pages; typing goes to the first keyword
    // that begins with the word.
    auto *searchPage = new QWidget;
    m_searchWord = new QLineEdit(searchPage);
    m_searchWord->setObjectName(QStringLiteral("helpSearchWord"));
    m_keywords = new QListWidget(searchPage);
    m_keywords->setObjectName(QStringLiteral("helpKeywords"));
    m_topics = new QListWidget(searchPage);
    m_topics->setObjectName(QStringLiteral("helpTopics"));
    auto *cmdShow = new QPushButton(QStringLiteral("&Vis"), searchPage);
    cmdShow->setObjectName(QStringLiteral("helpShowTopic"));
    auto *wordLabel = new QLabel(QStringLiteral("S&kriv de første bogstaver i det ord, du søger:"), searchPage);
    wordLabel->setWordWrap(true);
    wordLabel->setBuddy(m_searchWord);
    m_searchWord->setAccessibleName(withoutAccessMarks(wordLabel->text()));
    auto *keywordLabel = new QLabel(QStringLiteral("&Nøgleord:"), searchPage);
    keywordLabel->setBuddy(m_keywords);
    m_keywords->setAccessibleName(QStringLiteral("Nøgleord"));
    auto *topicLabel = new QLabel(QStringLiteral("&Emner:"), searchPage);
    topicLabel->setBuddy(m_topics);
    m_topics->setAccessibleName(QStringLiteral("Emner"));
    auto *searchLayout = new QVBoxLayout(searchPage);
    searchLayout->addWidget(wordLabel);
    searchLayout->addWidget(m_searchWord);
    searchLayout->addWidget(keywordLabel);
    searchLayout->addWidget(m_keywords, 2);
    searchLayout->addWidget(topicLabel);
    searchLayout->addWidget(m_topics, 1);
    searchLayout->addWidget(cmdShow, 0, Qt::AlignRight);
    connect(m_searchWord, &QLineEdit::textEdited, this, &HelpViewer::searchWordChanged);
    connect(m_searchWord, &QLineEdit::returnPressed, this, &HelpViewer::showChosenTopic);
    // Moving through the keywords refills the topic list at once, before anything is opened.
    connect(m_keywords, &QListWidget::currentRowChanged, this, &HelpViewer::keywordChanged);
    connect(m_keywords, &QListWidget::itemActivated, this, &HelpViewer::showChosenTopic);
    connect(m_topics, &QListWidget::itemActivated, this, &HelpViewer::showChosenTopic);
    connect(cmdShow, &QPushButton::clicked, this, &HelpViewer::showChosenTopic);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("helpTabs"));
    m_tabs->addTab(m_contents, QStringLiteral("&Indhold"));
    // The search tab must stay at index 1, because showSearch selects it by index.
    m_tabs->addTab(searchPage, QStringLiteral("&Søg"));

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    // With stretch 0 and 1 the contents pane keeps its width when the window grows, and the
    // browser takes the rest.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({twipsX(4320), twipsX(8160)});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(splitter, 1);

    // Both fill methods need m_pages, read in the initializer, and the list widgets made above.
    fillContents();
    fillKeywords();
    resize(twipsX(12480), twipsY(8640));
}

HelpViewer::~HelpViewer() = default;

// Placement is done on the first show only; later shows leave the window where the user moved it.
void HelpViewer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    // Over the main window the first time; afterwards where the user left it.
    if (QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr) {
        // The frame is centred on the frame of the owner's top-level window, not on the widget
        // that owns it.
        QRect frame = frameGeometry();
        frame.moveCenter(owner->frameGeometry().center());
        move(frame.topLeft());
    } else {
        CenterOnScreen(this);
    }
}

// A linear search by exact name; names are case-sensitive here, and show() lower-cases a topic
// before asking.
bool HelpViewer::hasPage(const QString &name) const
{
    return std::any_of(m_pages.cbegin(), m_pages.cend(), [&](const HelpPage &p) { return p.name == name; });
}

// A page that is not known is titled by its name.
QString HelpViewer::titleOf(const QString &page) const
{
    for (const HelpPage &p : m_pages) {
        if (p.name == page)
            return p.title;
    }
    return page;
}

QString HelpViewer::currentPage() const
{
    return QFileInfo(m_browser->source().path()).completeBaseName();
}

// Example: index.html links to b, then a; the pages are a, b, c, index and z. The list becomes
// index, b, a, and then c and z sorted by title. Links to pages that do not exist are dropped.
// index is put first only when its file exists.
void HelpViewer::fillContents()
{
    QStringList order = contentsOrder(m_folder);
    // Pages the contents page does not link to follow in title order.
    QStringList rest;
    for (const HelpPage &p : std::as_const(m_pages)) {
        if (p.name != indexPage && !order.contains(p.name))
            rest << p.name;
    }
    const QCollator collator = danishOrder();
    std::sort(rest.begin(), rest.end(),
              [&](const QString &a, const QString &b) { return collator.compare(titleOf(a), titleOf(b)) < 0; });
    order.removeIf([this](const QString &name) { return !hasPage(name); });
    if (hasPage(indexPage))
        order.prepend(indexPage);
    order << rest;
    for (const QString &name : std::as_const(order)) {
        auto *item = new QListWidgetItem(titleOf(name), m_contents);
        item->setData(Qt::UserRole, name);
    }
}

void HelpViewer::fillKeywords()
{
    // Keywords are matched without case. The shown spelling is the first one met, and pages are
    // met in file name order.
    QHash<QString, QString> shown; // lower case -> first spelling met
    for (const HelpPage &p : std::as_const(m_pages)) {
        for (const QString &word : p.keywords) {
            const QString key = word.toLower();
            if (!shown.contains(key))
                shown.insert(key, word);
            // operator[] makes the entry on first use; each page is listed once per keyword, in
            // file name order.
            QStringList &pages = m_keywordPages[key];
            if (!pages.contains(p.name))
                pages << p.name;
        }
    }
    QStringList words = shown.values();
    const QCollator collator = danishOrder();
    std::sort(words.begin(), words.end(), [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    m_keywords->addItems(words);
}

// A word that begins a keyword wins over one found inside it: with "Eksport" and "Portræt", typing
// "port" chooses "Portræt". A blank word, or one that matches nothing, leaves the selection as it
// was.
void HelpViewer::searchWordChanged(const QString &word)
{
    const QString wanted = word.trimmed();
    if (wanted.isEmpty())
        return;
    int found = -1;
    for (int i = 0; i < m_keywords->count() && found < 0; ++i) {
        if (m_keywords->item(i)->text().startsWith(wanted, Qt::CaseInsensitive))
            found = i;
    }
    for (int i = 0; i < m_keywords->count() && found < 0; ++i) {
        if (m_keywords->item(i)->text().contains(wanted, Qt::CaseInsensitive))
            found = i;
    }
    if (found >= 0) {
        // Changing the row sends currentRowChanged, which refills the topics through
        // keywordChanged.
        m_keywords->setCurrentRow(found);
        m_keywords->scrollToItem(m_keywords->item(found), QAbstractItemView::PositionAtTop);
    }
}

// Topics are found by the keyword's lower-case text, the key fillKeywords used. The first topic is
// chosen, so Return or "Vis" shows a page at once.
void HelpViewer::keywordChanged()
{
    m_topics->clear();
    const QListWidgetItem *keyword = m_keywords->currentItem();
    if (!keyword)
        return;
    const QStringList pages = m_keywordPages.value(keyword->text().toLower());
    for (const QString &name : pages) {
        auto *item = new QListWidgetItem(titleOf(name), m_topics);
        item->setData(Qt::UserRole, name);
    }
    m_topics->setCurrentRow(0);
}

// Nothing happens when no topic is chosen.
void HelpViewer::showChosenTopic()
{
    if (const QListWidgetItem *topic = m_topics->currentItem())
        showPage(topic->data(Qt::UserRole).toString());
}

void HelpViewer::showPage(const QString &name)
{
    // An unknown name shows the contents page instead.
    const QString page = hasPage(name) ? name : indexPage;
    const QUrl url = QUrl::fromLocalFile(QDir(m_folder).filePath(page + QStringLiteral(".html")));
    // Showing the page already shown does nothing, instead of loading it again.
    if (m_browser->source() != url)
        m_browser->setSource(url);
}

// The contents tab comes to the front and gets the focus, so the arrow keys move through the pages
// at once.
void HelpViewer::showContents()
{
    m_tabs->setCurrentWidget(m_contents);
    showPage(indexPage);
    m_contents->setFocus();
}

// The search word is set with setText, which sends no textEdited, so the keyword is looked up
// directly.
void HelpViewer::showSearch(const QString &word)
{
    m_tabs->setCurrentIndex(1);
    m_searchWord->setText(word);
    searchWordChanged(word);
    m_searchWord->setFocus();
}

// The list is matched by the page's base name; a page that is not in the list clears the
// selection.
void HelpViewer::sourceChanged(const QUrl &source)
{
    // The contents list follows the page shown.
    const QString page = QFileInfo(source.path()).completeBaseName();
    for (int i = 0; i < m_contents->count(); ++i) {
        if (m_contents->item(i)->data(Qt::UserRole).toString() == page) {
            m_contents->setCurrentRow(i);
            return;
        }
    }
    m_contents->setCurrentRow(-1);
}

} // namespace fjk
