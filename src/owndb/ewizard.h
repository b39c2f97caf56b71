// SPDX-License-Identifier: GPL-3.0-or-later
// Interface to the own database's wizard EWIZARD.

#pragma once

#include "owndbbuild.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace fjk {

class AppContext;

// EWIZARD: the wizard in which the user names the own database and its
// twelve fields ("Opret din egen database", later "Redigér database").
// "Opret database" checks the boxes, stores the definition all or nothing
// and rebuilds the windows that show it; "Luk" and Esc store nothing.
class EWIZARD final : public QDialog
{
    Q_OBJECT

public:
    explicit EWIZARD(AppContext &ctx, QWidget *parent = nullptr);
    ~EWIZARD() override;
    Q_DISABLE_COPY_MOVE(EWIZARD)

    // The builder, run by "&Opret database".
    Q_INVOKABLE void cmdSlut_Click();

    [[nodiscard]] WizardInput input() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildNamePage();
    QWidget *buildFieldsPage();
    QWidget *buildBuildPage();
    void Form_Load();
    void fillBoxes();
    void refuse(const BuildRefusal &refusal);
    void afterBuild(const WizardInput &built);
    void showHelp();

    AppContext &m_ctx;
    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_name = nullptr;
    QList<QLineEdit *> m_fields;
    QList<QLineEdit *> m_maxes;
    QList<QCheckBox *> m_lookups;
    bool m_centred = false;
};

} // namespace fjk
