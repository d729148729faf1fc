#pragma once

#include <functional>
#include <string>
#include <vector>

class wxTopLevelWindow;

namespace gallery {

// One picture of the gallery: a window built in the current theme, shown, saved as
// "<name>-<theme>.png" and destroyed again. The gallery builds it once per theme.
struct Page {
    std::string name;
    std::function<wxTopLevelWindow*()> create;
};

// Every page file registers its pages with a static object of this type:
//   const gallery::PageRegistration page("buttons", &createButtonsPage);
class PageRegistration {
public:
    PageRegistration(std::string name, std::function<wxTopLevelWindow*()> create);
};

// The registered pages, ordered by name.
std::vector<Page> pages();

}  // namespace gallery
