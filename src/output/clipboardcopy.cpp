#include "clipboardcopy.h"

#include "platform.h"
#include "texts.h"

namespace larkspire {

void copyTags(Platform &platform, const QString &tags)
{
    if (platform.setClipboardText(tags)) {
        platform.messageBox(texts::copiedText(), kStyleInformation, QLatin1String(texts::kSuccessTitle));
    } else {
        platform.messageBox(texts::copyFailedText(), kStyleCritical, QLatin1String(texts::kUnsuccessfulTitle));
    }
}

} // namespace larkspire
