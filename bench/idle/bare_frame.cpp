// A wx frame with nothing in it, shown until the process is told to end: what any
// window of this toolkit costs, for the idle bench to set the program beside.
#include <wx/app.h>
#include <wx/frame.h>

class BareFrameApp : public wxApp {
public:
    bool OnInit() override {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "bare frame", wxDefaultPosition, wxSize(1100, 720));
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(BareFrameApp);
