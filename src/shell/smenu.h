// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the start menu SMenu.

#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace fjk {

class AppContext;

// SMenu: the start menu, a small child window of the main window with one
// picture button per collection and the two start-up choices.
class SMenu final : public QWidget
{
    Q_OBJECT

public:
    SMenu(AppContext &ctx, QWidget *parent = nullptr);
    ~SMenu() override;

    // Shows cmdEgen or cmdWIZARD after whether an own database exists, and the
    // check box after "ShowMenu". Also called by the wizard once it has built
    // the own database.
    Q_INVOKABLE void FormShow();
    // The list and the buttons again, in place (the wizard may have been
    // opened from this window's own button, so it is not closed for this).
    Q_INVOKABLE void Reload();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    void FillStartUpList();
    void placeWindow();
    void open(const QString &windowName);
    void cboStartUp_Click(int index);
    void chkLoadTipsAtStartup_Click(bool checked);
    QPushButton *pictureButton(const QString &name, const QString &picture, const QString &tooltip);

    AppContext &m_ctx;
    QPushButton *m_cmdTLF = nullptr;
    QPushButton *m_cmdVideo = nullptr;
    QPushButton *m_cmdMusik = nullptr;
    QPushButton *m_cmdSpilProgram = nullptr;
    QPushButton *m_cmdFoto = nullptr;
    QPushButton *m_cmdWIZARD = nullptr;
    QPushButton *m_cmdEgen = nullptr;
    QCheckBox *m_chkLoadTipsAtStartup = nullptr;
    QComboBox *m_cboStartUp = nullptr;
    bool m_placedInArea = false;

    Q_DISABLE_COPY_MOVE(SMenu)
};

} // namespace fjk
