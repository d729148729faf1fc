#pragma once

#include <wx/timer.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ui/controls/themed_dialog.h"

class wxStaticText;
class wxTextCtrl;

namespace ui {

class ThemedButton;
class ThemedScrollBar;

// The application log, live: the tail of the file at opening, then each line the
// program adds. A thread reads the file; a timer moves what it read into the view in
// one append per tick. The view keeps the newest lines only; the file keeps them all.
class LogWindow : public ThemedDialog {
public:
    static constexpr int kFlushMs = 100;
    static constexpr int kPollMs = 250;
    static constexpr std::size_t kViewLineLimit = 5000;
    // The view and the lines waiting for it hold at most about this many bytes too.
    static constexpr std::size_t kViewByteLimit = 2u << 20;
    // How long Close waits for the reader before leaving it to end on its own.
    static constexpr int kReaderStopMs = 200;
    // At most this many new lines reach the view in one tick once the tail is shown.
    static constexpr std::size_t kFlushLineLimit = 250;

    LogWindow(wxWindow* parent, wxString path);
    ~LogWindow() override;

    wxTextCtrl* textView() const { return text_; }
    ThemedButton* clearButton() const { return clearButton_; }
    wxStaticText* statusLabel() const { return status_; }
    ThemedScrollBar* scrollBar() const { return scrollBar_; }
    bool isLoading() const;
    // Stops the reader and joins it, or leaves it to end on its own when it does not
    // stop at once; the destructor does it too. Never waits longer than kReaderStopMs.
    void stopReader();
    bool readerRunning() const { return reader_.joinable(); }

private:
    void buildContents();
    void applyTheme();
    struct ReaderState;
    static void readFile(const std::shared_ptr<ReaderState>& state);
    void onFlush(wxTimerEvent& event);
    void onClear(wxCommandEvent& event);
    void onWheel(wxMouseEvent& event);
    void append(const std::vector<std::string>& lines);
    // Drops the oldest lines beyond the limit; returns by how many lines the rest moved up.
    int trimView();
    void updateStatus();
    int visibleLines() const;
    void onUserScrolled();
    void scrollToLine(int line);
    void updateScrollBar(int firstLine);

    std::string path_;
    std::string notice_;
    wxTextCtrl* text_ = nullptr;
    ThemedScrollBar* scrollBar_ = nullptr;
    wxStaticText* status_ = nullptr;
    ThemedButton* clearButton_ = nullptr;
    ThemedButton* closeButton_ = nullptr;
    wxTimer flushTimer_;
    std::thread reader_;
    // Shared with the reader thread, which may outlive the window.
    std::shared_ptr<ReaderState> readerState_;
    bool loadingShown_ = true;
    // The byte length of each line in the view, oldest first.
    std::deque<std::size_t> viewLineBytes_;
    std::size_t viewBytes_ = 0;
    // Whether the view keeps the newest line in sight. The view's own first line is no
    // guide right after an append: it scrolls once its layout is done, later.
    bool followingEnd_ = true;
};

}  // namespace ui
