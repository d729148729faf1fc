#include "net/adapter_texts.h"

#include "i18n/translate.h"

namespace net {

const std::string& noActiveAdapterText()
{
    static const std::string text = tr("no active network adapter");
    return text;
}

const std::string& adapterGoneText()
{
    static const std::string text = tr("adapter is no longer present");
    return text;
}

}  // namespace net
