#pragma once

#include <atomic>
#include <string>

// The user's preferences, kept in memory and written to the settings file by each
// setter. Only the interface thread writes; the scheduler and the alarm read the
// scan period, alarm mode and notification switch from their threads, so those
// three are atomic.
class AppConfig {
public:
    // The settings file in the user's configuration folder.
    AppConfig();
    // A settings file of the caller's choice (tests).
    explicit AppConfig(std::string path);

    bool load();
    bool save();

    const std::string& path() const { return path_; }

    int theme() const { return theme_; }
    int saturation() const { return saturation_; }
    bool bloom() const { return bloom_; }
    bool boldBorders() const { return boldBorders_; }
    int scanPeriod() const { return scanPeriod_; }
    bool hideToTray() const { return hideToTray_; }
    bool osNotifications() const { return osNotifications_; }
    int alarmMode() const { return alarmMode_; }
    const std::string& language() const { return language_; }
    const std::string& adapter() const { return adapter_; }
    const std::string& selectedHost() const { return selectedHost_; }
    int windowX() const { return windowX_; }
    int windowY() const { return windowY_; }
    int windowWidth() const { return windowWidth_; }
    int windowHeight() const { return windowHeight_; }
    bool windowMaximized() const { return windowMaximized_; }
    bool hasWindowGeometry() const { return hasWindowGeometry_; }
    // Days of detailed history kept; 0 keeps everything.
    int historyDays() const { return historyDays_; }

    // What counts as an outage and what is run when one starts or ends.
    bool outageOnRefused() const { return outageOnRefused_; }
    bool outageOnError() const { return outageOnError_; }
    int confirmAfter() const { return confirmAfter_; }
    const std::string& alertCommand() const { return alertCommand_; }

    // The Prometheus endpoint: port 0 is off; the address is one of
    // kMetricsAddresses; the token guards every address but loopback.
    int metricsPort() const { return metricsPort_; }
    const std::string& metricsAddress() const { return metricsAddress_; }
    const std::string& metricsToken() const { return metricsToken_; }

    void setTheme(int index);
    void setSaturation(int level);
    void setBloom(bool on);
    void setBoldBorders(bool on);
    void setScanPeriod(int seconds);
    void setHideToTray(bool on);
    void setOsNotifications(bool on);
    void setAlarmMode(int mode);
    void setLanguage(const std::string& code);
    void setAdapter(const std::string& id);
    void setSelectedHost(const std::string& hostname);
    void setWindowGeometry(int x, int y, int width, int height, bool maximized);
    // Limited to 0..kMaxHistoryDays.
    void setHistoryDays(int days);
    // A port outside 1024..65535 turns the endpoint off; an address not in the list
    // keeps the default.
    void setMetricsPort(int port);
    void setMetricsAddress(const std::string& address);
    void setMetricsToken(const std::string& token);

    // The main window's sidebar width in DIP, dragged by its edge; kept in [Window].
    static constexpr int kDefaultSidebarWidth = 220;
    static constexpr int kMinSidebarWidth = 180;
    static constexpr int kMaxSidebarWidth = 480;
    int sidebarWidth() const { return sidebarWidth_; }
    void setSidebarWidth(int width);

    static constexpr int kMinScanPeriod = 30;
    static constexpr int kMaxScanPeriod = 600;
    static constexpr int kDefaultHistoryDays = 180;
    static constexpr int kMaxHistoryDays = 3650;
    static constexpr int kMinMetricsPort = 1024;
    static constexpr int kMaxMetricsPort = 65535;
    static constexpr const char* kMetricsAddresses[] = {"127.0.0.1", "::1", "0.0.0.0", "::"};

    void setOutageOnRefused(bool on);
    void setOutageOnError(bool on);
    void setConfirmAfter(int checks);
    void setAlertCommand(const std::string& command);
    static constexpr int kMinConfirmAfter = 1;
    static constexpr int kMaxConfirmAfter = 10;

    // Days before a certificate's end from which it is warned about; 0 turns that off.
    int certificateWarningDays() const { return certificateWarningDays_; }
    // Limited to 0..kMaxCertificateWarningDays.
    void setCertificateWarningDays(int days);
    static constexpr int kDefaultCertificateWarningDays = 14;
    static constexpr int kMaxCertificateWarningDays = 365;

private:
    std::string path_;
    int theme_ = 0;
    int saturation_ = -1;
    bool bloom_ = true;
    bool boldBorders_ = true;
    std::atomic<int> scanPeriod_ = 60;
    bool hideToTray_ = false;
    std::atomic<bool> osNotifications_ = true;
    std::atomic<int> alarmMode_ = 1;
    std::string language_;
    std::string adapter_;
    std::string selectedHost_;
    int windowX_ = 0;
    int windowY_ = 0;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    bool windowMaximized_ = false;
    bool hasWindowGeometry_ = false;
    int historyDays_ = kDefaultHistoryDays;
    bool outageOnRefused_ = false;
    bool outageOnError_ = false;
    int confirmAfter_ = 1;
    std::string alertCommand_;
    int sidebarWidth_ = kDefaultSidebarWidth;
    int metricsPort_ = 0;
    std::string metricsAddress_ = kMetricsAddresses[0];
    std::string metricsToken_;
    std::atomic<int> certificateWarningDays_ = kDefaultCertificateWarningDays;
};
