/*
 * Shows a growing log file in a read-only text control. readFile() runs on its own thread, takes
 * lines from a LogFollower and hands them to the shared ReaderState; a timer on the interface
 * thread collects them in onFlush(), and append() and trimView() put them into the control and
 * keep it within its line and byte limits. The reader touches no member of the window, which is
 * what lets stopReader() detach it. followingEnd_ decides whether the view moves to the newest
 * line or stays where the user scrolled it.
 */
#include "ui/log_window.h"

#include <fcntl.h>
#include <unistd.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "appearance/dip_scale.h"
#include "appearance/theme_registry.h"
#include "i18n/translate.h"
#include "logging/logger.h"
#include "ui/controls/themed_button.h"
#include "ui/controls/themed_scroll_bar.h"
#include "ui/log_follower.h"
#include "ui/log_text_view.h"

namespace ui {

namespace {

constexpr int kMinimumWidth = 420;
constexpr int kMinimumHeight = 280;
constexpr int kWidth = 820;
constexpr int kHeight = 560;

int smallerPointSize(const wxFont& font) { return std::max(6, font.GetPointSize() - 1); }

}  // namespace

// What the window and its reader thread share. The reader holds it too, so that a
// reader that does not stop at once can be left to end on its own.
struct LogWindow::ReaderState {
    std::string path;
    std::string notice;
    // Guards stop, finished, pending and pendingBytes. path and notice are set before the thread
    // starts and only read afterwards; loading is atomic because it is used without the lock.
    std::mutex lock;
    std::condition_variable changed;
    bool stop = false;
    bool finished = false;
    std::atomic<bool> loading{true};
    std::vector<std::string> pending;
    std::size_t pendingBytes = 0;

    // Adds lines for the view; beyond its limits only the newest ones wait, after the notice.
    void hand(std::vector<std::string> lines) {
        if (lines.empty()) return;
        std::lock_guard guard(lock);
        for (std::string& line : lines) {
            pendingBytes += line.size();
            pending.push_back(std::move(line));
        }
        // With 5200 short lines waiting, 200 are dropped and the notice goes in front, which
        // leaves 5001 entries. The notice is then the oldest entry, so the next drop removes it
        // first and a new one takes its place.
        std::size_t drop = 0;
        std::size_t bytes = pendingBytes;
        while (drop < pending.size() && (pending.size() - drop > kViewLineLimit || bytes > kViewByteLimit))
            bytes -= pending[drop++].size();
        if (drop == 0) return;
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(drop));
        pendingBytes = bytes + notice.size();
        pending.insert(pending.begin(), notice);
    }
    std::vector<std::string> takePending() {
        std::lock_guard guard(lock);
        pendingBytes = 0;
        return std::exchange(pending, {});
    }
};

LogWindow::LogWindow(wxWindow* parent, wxString path)
    : ThemedDialog(parent, _("Application Log"),
                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER),
      path_(path.utf8_string()),
      notice_(tr("--- earlier entries are in the file, not shown here ---\n")),
      flushTimer_(this),
      readerState_(std::make_shared<ReaderState>()) {
    readerState_->path = path_;
    readerState_->notice = notice_;
    buildContents();
    applyTheme();
    Bind(wxEVT_TIMER, &LogWindow::onFlush, this, flushTimer_.GetId());
    flushTimer_.Start(kFlushMs);
    // Started last, once the state is filled in. The lambda captures the shared pointer and not
    // this, so the state stays alive for a reader that outlasts the window.
    reader_ = std::thread([state = readerState_] { readFile(state); });
}

LogWindow::~LogWindow() {
    flushTimer_.Stop();
    stopReader();
}

bool LogWindow::isLoading() const { return readerState_->loading; }

void LogWindow::stopReader() {
    // A second call ends here, as neither join() nor detach() leaves the thread joinable; the
    // destructor relies on this after an earlier stopReader().
    if (!reader_.joinable()) return;
    std::unique_lock lock(readerState_->lock);
    readerState_->stop = true;
    readerState_->changed.notify_all();
    // The wait releases the lock, which the reader needs to see stop and to set finished. A reader
    // busy with the file answers only after that read, hence the time limit.
    const bool finished = readerState_->changed.wait_for(lock, std::chrono::milliseconds(kReaderStopMs),
                                                         [this] { return readerState_->finished; });
    lock.unlock();
    if (finished) {
        reader_.join();
        return;
    }
    log(LogLevel::Warn, "The log reader of %s did not stop at once and is left to end on its own", path_.c_str());
    // Destroying a std::thread that is still joinable terminates the program, so it has to be
    // detached here.
    reader_.detach();
}

void LogWindow::buildContents() {
    const auto d = [this](double length) { return static_cast<int>(appearance::dip(this, length)); };
    text_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxBORDER_NONE);
    hideOwnVerticalScrollBar(*text_);
    text_->SetFont(wxFont(wxFontInfo(smallerPointSize(GetFont())).Family(wxFONTFAMILY_TELETYPE)));
    text_->Bind(wxEVT_MOUSEWHEEL, &LogWindow::onWheel, this);
    // Keys scroll the view in the toolkit's own way; look where they left it.
    text_->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
        event.Skip();
        onUserScrolled();
    });
    scrollBar_ = new ThemedScrollBar(this);
    scrollBar_->setOnScroll([this](int line) {
        scrollToLine(line);
        // The line count includes the empty line after the last line feed, hence the minus one.
        // With 101 lines and 20 visible, a first line of 80 or more counts as the end.
        followingEnd_ = line + visibleLines() >= text_->GetNumberOfLines() - 1;
    });
    scrollBar_->Hide();
    status_ = new wxStaticText(this, wxID_ANY, "Reading " + wxString::FromUTF8(path_));
    wxFont statusFont = GetFont();
    statusFont.SetPointSize(smallerPointSize(statusFont));
    status_->SetFont(statusFont);
    clearButton_ = new ThemedButton(this, wxID_CLEAR, _("Clear"));
    clearButton_->Enable(false);
    closeButton_ = new ThemedButton(this, wxID_OK, _("Close"));
    Bind(wxEVT_BUTTON, &LogWindow::onClear, this, wxID_CLEAR);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { finish(wxID_OK); }, wxID_OK);

    auto* viewRow = new wxBoxSizer(wxHORIZONTAL);
    viewRow->Add(text_, 1, wxEXPAND);
    viewRow->Add(scrollBar_, 0, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(clearButton_, 0, wxRIGHT, d(8));
    buttons->Add(closeButton_, 0);
    buttons->AddStretchSpacer(1);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(viewRow, 1, wxEXPAND | wxTOP, d(16));
    column->Add(status_, 0, wxEXPAND | wxTOP, d(8));
    column->Add(buttons, 0, wxEXPAND | wxTOP | wxBOTTOM, d(16));
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxLEFT | wxRIGHT, d(18));
    SetSizer(outer);
    SetMinSize(wxSize(d(kMinimumWidth), d(kMinimumHeight)));
    SetSize(wxSize(d(kWidth), d(kHeight)));
    setDefaultButton(closeButton_);
    Centre();
}

void LogWindow::applyTheme() {
    applyChrome();
    const appearance::Theme& theme = appearance::themeForPainting();
    text_->SetBackgroundColour(theme.Field());
    text_->SetForegroundColour(theme.Text());
    text_->SetDefaultStyle(wxTextAttr(theme.Text(), theme.Field()));
    status_->SetForegroundColour(theme.MutedText());
}

void LogWindow::readFile(const std::shared_ptr<ReaderState>& state) {
    LogFollower follower(state->path, state->notice);
    state->hand(follower.readTail());
    state->loading = false;
    std::unique_lock lock(state->lock);
    // The predicate is tested before the first wait too, so a stop requested during readTail()
    // ends the loop without a poll. The lock is released around each poll because hand() takes the
    // same non-recursive mutex and stopReader() must be able to set stop meanwhile.
    while (!state->changed.wait_for(lock, std::chrono::milliseconds(kPollMs), [&] { return state->stop; })) {
        lock.unlock();
        state->hand(follower.poll());
        lock.lock();
    }
    state->finished = true;
    state->changed.notify_all();
}

void LogWindow::onFlush(wxTimerEvent&) {
    std::vector<std::string> lines = readerState_->takePending();
    const bool loading = readerState_->loading;
    // The view lays out every line it takes, which the interface thread pays for. Past
    // the opening tail, a flood shows its newest lines only, after the notice that the
    // rest is in the file.
    if (!loadingShown_ && lines.size() > kFlushLineLimit) {
        // Of 1000 lines the last 250 stay and the first of these is overwritten by the notice, so
        // 249 log lines reach the view.
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(kFlushLineLimit));
        lines.front() = notice_;
    }
    if (!lines.empty()) {
        append(lines);
        if (!loading) clearButton_->Enable(true);
    }
    if (loading != loadingShown_) {
        loadingShown_ = loading;
        updateStatus();
        clearButton_->Enable(!loadingShown_ && !text_->IsEmpty());
    }
    const int first = firstVisibleLine(*text_);
    // A scroll asked for before the view's layout was done can get lost in it; ask again.
    if (followingEnd_ && first + visibleLines() < text_->GetNumberOfLines() - 1) {
        scrollToLine(text_->GetNumberOfLines() - visibleLines());
        return;
    }
    updateScrollBar(first);
}

void LogWindow::onUserScrolled() {
    followingEnd_ = firstVisibleLine(*text_) + visibleLines() >= text_->GetNumberOfLines() - 1;
}

void LogWindow::append(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const std::string& line : lines) size += line.size();
    std::string joined;
    joined.reserve(size);
    for (const std::string& line : lines) joined += line;

    const int first = firstVisibleLine(*text_);
    appendText(*text_, joined);
    for (const std::string& line : lines) {
        // One length stands for one line of the control, since each entry ends in its line feed.
        // trimView() deletes by that count, so the two must not drift apart.
        viewLineBytes_.push_back(line.size());
        viewBytes_ += line.size();
    }
    const int movedUp = trimView();
    if (followingEnd_) scrollToLine(text_->GetNumberOfLines() - visibleLines());
    else if (movedUp > 0) scrollToLine(std::max(0, first - movedUp));
}

int LogWindow::trimView() {
    // Whole lines go, oldest first, until both the count and the bytes are within bounds.
    std::size_t excess = 0;
    std::size_t bytes = viewBytes_;
    while (excess < viewLineBytes_.size() &&
           (viewLineBytes_.size() - excess > kViewLineLimit || bytes > kViewByteLimit))
        bytes -= viewLineBytes_[excess++];
    if (excess == 0) return 0;
    // The oldest lines give way to the notice that they are only in the file; it takes
    // the place of one more line.
    const std::size_t replaced = std::min(excess + 1, viewLineBytes_.size());
    // With 5003 short lines the excess is 3, so four lines give way to the notice. That leaves
    // 5000 lines, and the remaining ones have moved up by 3.
    for (std::size_t i = 0; i < replaced; ++i) {
        viewBytes_ -= viewLineBytes_.front();
        viewLineBytes_.pop_front();
    }
    replaceLeadingLines(*text_, static_cast<int>(replaced), notice_);
    viewLineBytes_.push_front(notice_.size());
    viewBytes_ += notice_.size();
    return static_cast<int>(replaced) - 1;
}

void LogWindow::updateStatus() {
    const wxString path = wxString::FromUTF8(path_);
    status_->SetLabel((loadingShown_ ? "Reading " : "Watching ") + path);
}

int LogWindow::visibleLines() const {
    const int charHeight = text_->GetCharHeight();
    // Keeps a zero height out of the division; the result is at least 1 even when the view is too
    // low for a line.
    if (charHeight < 1) return 1;
    return std::max(1, text_->GetClientSize().y / charHeight);
}

void LogWindow::scrollToLine(int line) {
    const int lastTop = std::max(text_->GetNumberOfLines() - visibleLines(), 0);
    const int clamped = std::clamp(line, 0, lastTop);
    scrollLineToTop(*text_, clamped);
    // The bar gets the requested line and not firstVisibleLine(), which can still report the old
    // place until the layout is done.
    updateScrollBar(clamped);
}

void LogWindow::updateScrollBar(int firstLine) {
    const int visible = visibleLines();
    const int range = text_->GetNumberOfLines();
    scrollBar_->setScrollbar(firstLine, visible, range, visible);
    const bool show = visible >= 1 && visible < range;
    if (show != scrollBar_->IsShown()) {
        scrollBar_->Show(show);
        Layout();
    }
}

void LogWindow::onWheel(wxMouseEvent& event) {
    const int delta = event.GetWheelDelta();
    if (delta <= 0) {
        event.Skip();
        return;
    }
    // A rotation of 120 with a delta of 120 and 3 lines per action moves the first line from 40 to
    // 37. The event is not skipped, so the control does not scroll a second time.
    const int top = firstVisibleLine(*text_) - event.GetWheelRotation() * event.GetLinesPerAction() / delta;
    scrollToLine(top);
    followingEnd_ = top + visibleLines() >= text_->GetNumberOfLines() - 1;
}

void LogWindow::onClear(wxCommandEvent&) {
    text_->Clear();
    // The line lengths have to go together with the text, or trimView() would later delete by
    // lines that are no longer there.
    viewLineBytes_.clear();
    viewBytes_ = 0;
    readerState_->takePending();
    // Empties the file in place, so a writer that has it open keeps the same file. Without O_CREAT
    // a missing file is not created, and ENOENT passes without a warning.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
    else if (errno != ENOENT) log(LogLevel::Warn, "The log file %s could not be emptied: %s", path_.c_str(), std::strerror(errno));
    // A disabled button drops the focus and leaves the window deaf to Enter and Escape.
    if (clearButton_->HasFocus()) closeButton_->SetFocus();
    clearButton_->Enable(false);
    followingEnd_ = true;
    updateScrollBar(0);
}

}  // namespace ui
