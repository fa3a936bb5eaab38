/*
 * Puts tag text on the clipboard through the platform and reports the outcome in an information or
 * a critical message box.
 */
#include "clipboardcopy.h"

#include "platform.h"
#include "texts.h"

namespace larkspire {

void copyTags(Platform &platform, const QString &tags)
{
    if (platform.setClipboardText(tags)) {
        platform.messageBox(texts::copiedText(), MessageStyle::Information, QLatin1String(texts::kSuccessTitle));
    } else {
        platform.messageBox(texts::copyFailedText(), MessageStyle::Critical, QLatin1String(texts::kUnsuccessfulTitle));
    }
}

} // namespace larkspire
