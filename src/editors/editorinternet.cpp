// SPDX-License-Identifier: GPL-3.0-or-later
// The Internet page's two buttons (e-mail and web page), the same in every editor.

// The Internet page's two buttons, the same in every editor.
#include "editorbase.h"

#include "communication.h"

namespace fjk {

bool EditorBase::internetButtonClicked(const QString &control)
{
    const bool mail = !m_def.mailButton.isEmpty() && control == m_def.mailButton;
    const bool browse = !m_def.browseButton.isEmpty() && control == m_def.browseButton;
    if (!mail && !browse)
        return false;
    // An empty field does nothing.
    const QString address = fieldText(mail ? m_def.mailBox : m_def.browseBox).trimmed();
    if (address.isEmpty() || !m_ctx.communication)
        return true;
    if (mail)
        m_ctx.communication->sendMail(address);
    else
        m_ctx.communication->showHomePage(*this, address);
    return true;
}

} // namespace fjk
