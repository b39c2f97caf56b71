// SPDX-License-Identifier: GPL-3.0-or-later
// The e-mail window, the browser and the letter as the editors reach them.

#include "communicationwindows.h"

#include "appcontext.h"
#include "dialogs.h"
#include "errorpolicy.h"
#include "letter.h"
#include "pluginloader.h"
#include "sbrowser.h"
#include "settings.h"
#include "sharedopengl.h"
#include "smail.h"
#include "webview.h"
#include "windowregistry.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTextDocument>

namespace fjk {

CommunicationWindows::CommunicationWindows(AppContext &ctx, QObject *parent)
    : QObject(parent), pluginFolder(defaultPluginFolder()), m_ctx(ctx)
{
}

CommunicationWindows::~CommunicationWindows() = default;

void CommunicationWindows::sendMail(const QString &address)
{
    // An open window keeps its recipient: it takes it only when it loads.
    m_ctx.mailRecipient = address;
    if (m_ctx.openWindow)
        m_ctx.openWindow(QStringLiteral("SMAIL"));
}

SBrowser *CommunicationWindows::browserOf(const QWidget &owner) const
{
    return m_browsers.value(&owner).data();
}

void CommunicationWindows::showHomePage(QWidget &owner, const QString &address)
{
    if (!m_ctx.showWindow)
        return;
    if (SBrowser *open = browserOf(owner)) {
        m_ctx.showWindow(open);
        return;
    }
    const std::optional<QUrl> url = SBrowser::webAddress(address);
    if (!url) {
        m_ctx.dialogs().message(SBrowser::refusedMessage(address));
        return;
    }
    // The web engine is loaded when the first browser window opens, after
    // the OpenGL context it shares.
    prepareSharedOpenGL();
    PluginProblem problem;
    auto *views = loadPluginAs<WebViewFactory>(pluginFolder, QStringLiteral("webengine"), problem);
    if (!views) {
        restorePointer();
        m_ctx.dialogs().message(QStringLiteral("Internetvinduet kan ikke åbnes: ") + problem.reason,
                                Dialogs::Icon::Critical, {}, problem.details);
        return;
    }
    auto *browser = new SBrowser(m_ctx, *views, *url);
    if (!m_browsers.contains(&owner))
        connect(&owner, &QObject::destroyed, this, [this](QObject *gone) { m_browsers.remove(gone); });
    m_browsers.insert(&owner, browser);
    m_ctx.showWindow(browser);
}

QString CommunicationWindows::letterFolder()
{
    const QString chosen = Settings::read(Settings::LetterFolder).trimmed();
    if (!chosen.isEmpty())
        return QDir::cleanPath(QDir::fromNativeSeparators(chosen));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

void CommunicationWindows::writeLetter(QWidget &editor, const LetterRecipient &to)
{
    Dialogs &dialogs = m_ctx.dialogs();
    // A settings file that cannot hold the answer goes to the error dialog
    // under the editor's caption; "Luk funktion" only leaves the storing:
    // the answer still serves this letter, and the editor keeps its edits.
    const auto store = [this, &editor](const Settings::Key &key, const QString &value) {
        guarded(
            m_ctx, &editor, editor.windowTitle(), [&](Procedure &) { Settings::write(key, value); }, {},
            OnClose::LeaveOnly);
    };
    // The sender is asked for only while unknown; an answer is kept for
    // every later letter.
    if (m_ctx.brugerNavn.isEmpty()) {
        const QString answer = dialogs.inputBox(QStringLiteral("Indtast dit navn: "));
        if (!answer.trimmed().isEmpty()) {
            m_ctx.brugerNavn = answer;
            store(Settings::BrugerNavn, answer);
        }
    }
    if (m_ctx.brugerBy.isEmpty()) {
        const QString answer = dialogs.inputBox(QStringLiteral("Indtast din by: "));
        if (!answer.trimmed().isEmpty()) {
            m_ctx.brugerBy = answer;
            store(Settings::BrugerBy, answer);
        }
    }

    LetterFile file;
    {
        BusyCursor busy;
        const QDate date = today();
        const auto document = buildLetter({to, m_ctx.brugerNavn, m_ctx.brugerBy, date});
        file = writeLetterFile(*document, letterFolder(), letterFileBase(to, date));
    }
    if (file.path.isEmpty()) {
        restorePointer();
        dialogs.message(file.error + QStringLiteral(" Brevet er ikke skrevet."), Dialogs::Icon::Exclamation);
        return;
    }
    openLetter(file.path);
}

void CommunicationWindows::openLetter(const QString &path)
{
    // The desktop's program for OpenDocument text opens it; we only learn
    // whether there was one.
    auto *opener = new QProcess(this);
    const QString shown = QDir::toNativeSeparators(path);
    auto notOpened = [this, shown] {
        m_ctx.dialogs().message(QStringLiteral("Brevet er gemt som %1, men der er intet program, der kan åbne det.")
                                    .arg(shown),
                                Dialogs::Icon::Exclamation);
    };
    connect(opener, &QProcess::finished, this, [opener, notOpened](int code, QProcess::ExitStatus status) {
        opener->deleteLater();
        if (status != QProcess::NormalExit || code != 0)
            notOpened();
    });
    connect(opener, &QProcess::errorOccurred, this, [opener, notOpened](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        opener->deleteLater();
        notOpened();
    });
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->start(QStringLiteral("xdg-open"), {path});
}

void registerCommunicationWindows(WindowRegistry &registry, CommunicationWindows &windows)
{
    registry.add(QStringLiteral("SMAIL"),
                 [&windows](AppContext &ctx, QWidget *parent) { return new SMAIL(ctx, windows.transport, parent); });
}

} // namespace fjk
