// skerrywatch-icons OUTDIR: writes skerrywatch-<size>.png for the usual icon sizes.
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/image.h>

#include <cstdio>

#include "desktop/status_icon.h"

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};
// The "all clear" picture stands for the program.
constexpr int kIconState = 1;

// The work happens in OnInit; OnRun hands its result back as the exit code
// without starting an event loop.
class IconsApp : public wxApp {
public:
    bool OnInit() override {
        exitCode_ = writeIcons();
        return true;
    }
    int OnRun() override { return exitCode_; }

private:
    int writeIcons() {
        if (argc != 2) {
            std::fprintf(stderr, "usage: skerrywatch-icons OUTDIR\n");
            return 64;
        }
        wxInitAllImageHandlers();
        const wxString folder = argv[1];
        for (int size : kSizes) {
            wxBitmap bitmap;
            bitmap.CopyFromIcon(ui::drawStatusIcon(size, kIconState));
            const wxString path = wxString::Format("%s/skerrywatch-%d.png", folder, size);
            if (!bitmap.ConvertToImage().SaveFile(path, wxBITMAP_TYPE_PNG)) {
                std::fprintf(stderr, "skerrywatch-icons: could not write %s\n", path.utf8_str().data());
                return 1;
            }
        }
        return 0;
    }

    int exitCode_ = 0;
};

}  // namespace

wxIMPLEMENT_APP(IconsApp);
