#include "gallery_page.h"

#include <algorithm>
#include <utility>

namespace gallery {
namespace {

// Built on first use, so registrations from any file's static objects find it.
std::vector<Page>& registeredPages() {
    static std::vector<Page> all;
    return all;
}

}  // namespace

PageRegistration::PageRegistration(std::string name, std::function<wxTopLevelWindow*()> create) {
    registeredPages().push_back({std::move(name), std::move(create)});
}

std::vector<Page> pages() {
    std::vector<Page> sorted = registeredPages();
    std::sort(sorted.begin(), sorted.end(), [](const Page& a, const Page& b) { return a.name < b.name; });
    return sorted;
}

}  // namespace gallery
