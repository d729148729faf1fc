#pragma once

#include <wx/icon.h>

#include <cstddef>
#include <vector>

namespace ui {

// What the notification-area icon says: 0 no results yet, 1 all clear, 2 at least
// one outage open.
int trayStateFor(bool hasResults, std::size_t outageCount);

// Where the parts of the status icon lie in a picture of `size` pixels. Every
// number is in pixels.
struct StatusIconGeometry {
    struct Point {
        double x = 0;
        double y = 0;
    };
    struct Box {
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
    };

    int size = 1;
    Box badge;                // rounded square
    double badgeRadius = 0;
    double badgeOutline = 1;
    std::vector<Point> device;  // closed outline
    int deviceStroke = 1;
    std::vector<Box> bars;      // state 0
    Box dot;                    // states 1 and 2
    bool dotIsCircle = true;
    bool dotGlow = false;
    double glowRadius = 0;
};

StatusIconGeometry statusIconGeometry(int size, int state);

// The picture of the tray icon and of desktop notifications, with transparency.
wxIcon drawStatusIcon(int size, int state);

}  // namespace ui
