// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the about box SABOUT.

#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace fjk {

class AppContext;

// How the about box finds and starts the system's information program.
// Tests replace the finder and the starter.
struct SysInfoLauncher
{
    struct Program
    {
        QString name;
        QStringList arguments;
    };
    // Tried in order; the first one found is started.
    QList<Program> programs;
    // Program name -> full path, or "" when it is not installed.
    std::function<QString(const QString &name)> find;
    // Starts the program detached from us; false when it could not be started.
    std::function<bool(const QString &path, const QStringList &arguments)> start;

    // The information programs of the common Linux desktops, looked up on the PATH.
    [[nodiscard]] static SysInfoLauncher system();
};

// SABOUT: the about box, with the program's title, version and maker.
class SABOUT final : public QDialog
{
    Q_OBJECT

public:
    SABOUT(AppContext &ctx, QWidget *parent = nullptr);
    ~SABOUT() override;

    void setSysInfoLauncher(SysInfoLauncher launcher) { m_launcher = std::move(launcher); }

    // Starts the system information program or says that it cannot.
    Q_INVOKABLE void StartSysInfo();

    struct KeyValue
    {
        bool found = false;
        QString text;
    };
    // A value of the settings store: found = the key has been written.
    [[nodiscard]] static KeyValue GetKeyValue(const QString &section, const QString &key);

    // "Version 1.0.0" from the build's version.
    [[nodiscard]] static QString versionText();

private:
    void Form_Load();

    AppContext &m_ctx;
    SysInfoLauncher m_launcher;
    QLabel *m_lblTitle = nullptr;
    QLabel *m_lblVersion = nullptr;
    QPlainTextEdit *m_Text1 = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QPushButton *m_cmdSysInfo = nullptr;

    Q_DISABLE_COPY_MOVE(SABOUT)
};

} // namespace fjk
