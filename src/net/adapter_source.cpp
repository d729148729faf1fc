/*
 * Binds the adapter source's two callbacks to the real machine's enumeration and counters.
 */
#include "net/adapter_source.h"

#include "net/adapter_enumeration.h"

namespace net {

AdapterSource machineAdapterSource()
{
    return {[] { return enumerateAdapters(); }, [](const AdapterInfo& adapter) { return readCounters(adapter); }};
}

}  // namespace net
