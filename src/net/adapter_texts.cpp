/*
 * Supplies translated adapter texts; the two fixed messages are cached, while kind texts are
 * translated on each call.
 */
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

std::string adapterKindText(const std::string& description)
{
    const std::size_t driver = description.find(" (");
    // For "Ethernet (e1000e)" this finds position 8, so "Ethernet" is translated and " (e1000e)"
    // is appended unchanged.
    if (driver == std::string::npos) return tr(description.c_str());
    return tr(description.substr(0, driver).c_str()) + description.substr(driver);
}

}  // namespace net
