// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the application context, the one object every window shares.

#pragma once

#include "collection.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QWidget;

namespace fjk {

class Communication;
class Database;
class Dialogs;
class Keyring;
class MediaServices;
class WindowRegistry;

// The lookup request shared by an asking window and the lookup window.
struct LookupRequest
{
    QString Caller;
    int ListType = 1;
    QString Category;
    QString Value;
    QString Caption;
    QString Text;
};

// Whether the picture viewer shows one picture or steps through a slideshow.
enum class ViewerShows { OnePicture, Slideshow };

// What the picture viewer is to show; the caller fills it before opening it.
struct ViewerRequest
{
    ViewerShows ViewerMode = ViewerShows::OnePicture;
    QString ViewerFile;
    QStringList SlideFiles; // positions 1..SlideCount are entries 0..SlideCount-1
    int SlideCount = 0;
    int SlideDelay = 0; // whole seconds; 0 = advance on a click
};

// Application-wide values, one object handed to every window the program
// makes. There are no other globals: a test makes a fresh context.
class AppContext final : public QObject
{
    Q_OBJECT

public:
    AppContext(Database &db, Dialogs &dialogs, QObject *parent = nullptr);
    ~AppContext() override;

    [[nodiscard]] Database &database() const noexcept { return m_db; }
    // False when the file could not be opened at start: windows then fail
    // with the error dialog when they need it.
    [[nodiscard]] bool databaseOpen() const;
    [[nodiscard]] Dialogs &dialogs() const noexcept { return *m_dialogs; }
    void setDialogs(Dialogs &dialogs) noexcept { m_dialogs = &dialogs; }

    // The program folder: where the program's own files lie (help pages,
    // report layouts, the error picture). The executable's folder, or for an
    // installed program its shared folder (<prefix>/share/fjordkisten).
    QString programFolder;
    QString helpFile;     // program folder + "/help/index.html"
    QString databaseFile; // the FJKISTE.MDB in use (beside the program, or the user's own)

    // Each collection's current key; 0 = none.
    [[nodiscard]] int currentKey(Collection c) const { return m_currentKey[static_cast<int>(c)]; }
    void setCurrentKey(Collection c, int key) { m_currentKey[static_cast<int>(c)] = key; }

    LookupRequest lookup;
    // The lookup window calls this when it empties lookup.Category, so a
    // waiting asker wakes up at once.
    void setLookupCategory(const QString &category);

    ViewerRequest viewer;
    // The picture dialogs' filter entry chosen last (1-based); 0 before any choice.
    int pictureFilterIndex = 0;
    // The media component (pictures, sound, video); null where none is
    // installed, and then the media buttons do nothing.
    MediaServices *media = nullptr;

    // The collection whose lists the report dialog offers; null before any request.
    const CollectionDescriptor *reportSystem = nullptr;
    QString reportCaption;
    QString mailRecipient;

    // Copies of settings, read by the main window at load, changed by the settings window.
    QString gBilledRef, gVideoRef, gLydRef, bBilledRef, brugerNavn, brugerBy;
    QString ownDatabaseName;

    // The main window (MDI frame); null in tests that make windows on their own.
    QPointer<QWidget> mainWindow;

    // Opens a window by its name ("TDATA", "TSØG", "SVALGBOX", "SMenu", ...):
    // creates it when it is not open, then activates it. Returns it, or null
    // when no window of that name is registered. Set by the main window; tests
    // may set their own.
    std::function<QWidget *(const QString &name)> openWindow;
    // The same for a window that otherwise runs modal (the wizard from the
    // own-database editor): shown without blocking, its caller stays usable.
    std::function<QWidget *(const QString &name)> openModeless;
    // The open window of that name, or null.
    std::function<QWidget *(const QString &name)> findWindow;
    // Opens the lookup window (or brings it forward) showing the list
    // `category` of the pending request in `lookup`; null when there is none.
    // The lookup pick asks through this, never by a window name. Set by the
    // main window from what the editors registered; tests may set their own.
    std::function<QWidget *(const QString &category)> openLookupWindow;

    // Ends the program at once with the given exit code after closing the
    // database ("Afslut" in the error dialog). Tests replace it.
    std::function<void(int code)> exitProgram;

    // Opens the help at a topic (a page name such as "tdata"); set by the help module.
    std::function<void(const QString &topic)> showHelp;

    // Puts a window made elsewhere (an editor's browser window) into the MDI
    // area, or brings it forward when it is there already. Set by the MDI host.
    std::function<void(QWidget *window)> showWindow;

    // The e-mail window, browser and letter, and the system keyring; installed
    // by the program (null where a test does not need them).
    Communication *communication = nullptr;
    Keyring *keyring = nullptr;

Q_SIGNALS:
    void lookupCategoryChanged();
    // The own-database wizard has rebuilt the own database's tables and
    // definition (and perhaps its name). Windows that show the definition
    // or the name answer: the editor and search close, the report dialog on
    // its lists refills, the start menu reloads.
    void ownDatabaseRebuilt();
    // The settings window has saved new settings.
    void settingsChanged();
    // Rows were added to a collection from outside its windows (an import):
    // its open windows list them.
    void rowsImported(fjk::Collection collection);

private:
    Database &m_db;
    Dialogs *m_dialogs;
    std::array<int, CollectionCount> m_currentKey{};
};

} // namespace fjk
