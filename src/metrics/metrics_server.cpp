/*
 * Serves the metrics page over HTTP with libmicrohttpd, on a listening socket it opens itself. The
 * library's pool threads call answer(), which decides from the request head and sends a text
 * shared between scrapes that come close together. connections_ holds the open connections under
 * growing ids, oldest first, so that the oldest can be shut down when there are too many, and a
 * watchdog thread can end those past their deadline. start() brings up the daemon before the
 * watchdog, and stop() ends them in the reverse order.
 */
#include "metrics/metrics_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "logging/logger.h"
#include "metrics/exposition.h"
#include "metrics/request_rules.h"

namespace metrics {

namespace {

// Keeps the shared text alive until libmicrohttpd has sent it.
void releaseBody(void* body) { delete static_cast<std::shared_ptr<const std::string>*>(body); }

// Queuing takes a reference of its own, so dropping ours here does not end the response before it
// is sent. A null response gives MHD_NO, which makes the library close the connection.
MHD_Result queue(MHD_Connection* connection, unsigned status, MHD_Response* response) {
    if (!response) return MHD_NO;
    const MHD_Result queued = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    return queued;
}

// MHD_RESPMEM_PERSISTENT means the text is not copied, so it must outlive the response; the
// callers pass string literals.
MHD_Result queueText(MHD_Connection* connection, unsigned status, const char* text, const char* header = nullptr,
                     const char* value = nullptr) {
    MHD_Response* response =
        MHD_create_response_from_buffer(std::strlen(text), const_cast<char*>(text), MHD_RESPMEM_PERSISTENT);
    if (response && header) MHD_add_response_header(response, header, value);
    if (response && *text) MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain");
    return queue(connection, status, response);
}

}  // namespace

struct MetricsServer::Callbacks {
    static MHD_Result answer(void* self, MHD_Connection* connection, const char* url, const char* method,
                             const char*, const char*, std::size_t* uploadSize, void**) {
        auto& server = *static_cast<MetricsServer*>(self);
        // A body, if any, is not read: every answer is decided by the head.
        *uploadSize = 0;
        if (const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT))
            server.requestArrived(info->socket_context);
        // Null when the request has no such header; answerFor gets it as it is.
        const char* authorization = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Authorization");
        switch (answerFor(method, url, authorization, server.options_.token, server.options_.tokenRequired)) {
            case Answer::Unauthorised:
                return queueText(connection, MHD_HTTP_UNAUTHORIZED, "", MHD_HTTP_HEADER_WWW_AUTHENTICATE, "Bearer");
            case Answer::NotFound:
                return queueText(connection, MHD_HTTP_NOT_FOUND, "Not found\n");
            case Answer::MethodNotAllowed:
                return queueText(connection, MHD_HTTP_METHOD_NOT_ALLOWED, "Method not allowed\n",
                                 MHD_HTTP_HEADER_ALLOW, "GET");
            case Answer::Metrics:
                break;
        }
        // The response reads straight from the shared string. This heap-held reference keeps the
        // text alive for a slow client after body() has moved on to a newer one, and releaseBody
        // drops it.
        auto* body = new std::shared_ptr<const std::string>(server.body());
        MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
            (*body)->size(), const_cast<char*>((*body)->data()), releaseBody, body);
        // Without a response nothing would call releaseBody, so the reference is freed here.
        if (!response) {
            delete body;
            return MHD_NO;
        }
        MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, kExpositionContentType);
        return queue(connection, MHD_HTTP_OK, response);
    }

    static void connectionChanged(void* self, MHD_Connection* connection, void** socketState,
                                  MHD_ConnectionNotificationCode change) {
        auto& server = *static_cast<MetricsServer*>(self);
        if (change == MHD_CONNECTION_NOTIFY_STARTED)
            server.connectionOpened(connection, socketState);
        else
            server.connectionClosed(*socketState);
    }
};

MetricsServer::MetricsServer(Options options, Render render)
    : options_(std::move(options)), render_(std::move(render)) {}

MetricsServer::~MetricsServer() { stop(); }

// Returns the listening descriptor, or the errno value negated, such as -EADDRINUSE, which start()
// tells apart from other failures.
int MetricsServer::openListener() {
    sockaddr_storage address{};
    socklen_t length = 0;
    const bool v6 = options_.address.find(':') != std::string::npos;
    if (v6) {
        auto& in6 = reinterpret_cast<sockaddr_in6&>(address);
        in6.sin6_family = AF_INET6;
        in6.sin6_port = htons(static_cast<std::uint16_t>(options_.port));
        if (inet_pton(AF_INET6, options_.address.c_str(), &in6.sin6_addr) != 1) return -EINVAL;
        length = sizeof in6;
    } else {
        auto& in4 = reinterpret_cast<sockaddr_in&>(address);
        in4.sin_family = AF_INET;
        in4.sin_port = htons(static_cast<std::uint16_t>(options_.port));
        if (inet_pton(AF_INET, options_.address.c_str(), &in4.sin_addr) != 1) return -EINVAL;
        length = sizeof in4;
    }
    const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -errno;
    // Lets a restart bind the same port while connections of the stopped server still linger in
    // TIME_WAIT.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (v6) {
        // "::" answers IPv4 clients too, whatever the system's default.
        const int off = 0;
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        const int error = errno;
        ::close(fd);
        return -error;
    }
    // Asks for the port really bound, which differs from the option when that is 0 and the system
    // picks one.
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        boundPort_ = ntohs(v6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                              : reinterpret_cast<sockaddr_in&>(address).sin_port);
    }
    return fd;
}

MetricsServer::Started MetricsServer::start() {
    if (daemon_) return Started::Serving;
    const int listener = openListener();
    if (listener < 0) {
        if (-listener == EADDRINUSE) {
            log(LogLevel::Warn, "metrics: port %d on %s is in use; the metrics endpoint is off", options_.port,
                options_.address.c_str());
            return Started::PortInUse;
        }
        log(LogLevel::Error, "metrics: cannot listen on %s port %d: %s", options_.address.c_str(), options_.port,
            std::strerror(-listener));
        return Started::Failed;
    }
    const unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_SUPPRESS_DATE_NO_CLOCK;
    // A little room above the count at which the oldest connection is closed.
    const unsigned hardLimit = options_.maxConnections + 16;
    // The listener replaces the port argument, hence the 0. With a thread pool the callbacks run
    // concurrently, so what they share is behind mutexes. The 10 seconds limit inactivity, which a
    // client sending a byte now and then would not reach; the watchdog's deadline covers that
    // case.
    daemon_ = MHD_start_daemon(
        flags, 0, nullptr, nullptr, reinterpret_cast<MHD_AccessHandlerCallback>(&Callbacks::answer), this,
        MHD_OPTION_LISTEN_SOCKET, listener, MHD_OPTION_THREAD_POOL_SIZE, options_.threads,
        MHD_OPTION_CONNECTION_LIMIT, hardLimit, MHD_OPTION_CONNECTION_MEMORY_LIMIT, options_.connectionMemory,
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(10), MHD_OPTION_NOTIFY_CONNECTION,
        &Callbacks::connectionChanged, this, MHD_OPTION_END);
    if (!daemon_) {
        ::close(listener);
        log(LogLevel::Error, "metrics: the HTTP server could not start on %s port %d", options_.address.c_str(),
            options_.port);
        return Started::Failed;
    }
    {
        // stop() leaves the flag true; without this reset the watchdog of a second start would end
        // at once.
        std::lock_guard lock(watchMutex_);
        stopping_ = false;
    }
    watchdog_ = std::thread(&MetricsServer::watch, this);
    const bool v6 = options_.address.find(':') != std::string::npos;
    log(LogLevel::Info, "metrics: serving http://%s%s%s:%d/metrics%s", v6 ? "[" : "", options_.address.c_str(),
        v6 ? "]" : "", boundPort_, options_.tokenRequired ? " (token required)" : "");
    return Started::Serving;
}

void MetricsServer::stop() {
    if (!daemon_) return;
    {
        // Set under the mutex, so the watchdog cannot miss the change between testing the flag and
        // going to sleep.
        std::lock_guard lock(watchMutex_);
        stopping_ = true;
    }
    watchCondition_.notify_all();
    if (watchdog_.joinable()) watchdog_.join();
    // Quiescing ends the accepting of new connections and hands the listening socket back. It must
    // stay open until the daemon has stopped, and closing it is then up to this method.
    const int listener = MHD_quiesce_daemon(daemon_);
    MHD_stop_daemon(daemon_);
    if (listener >= 0) ::close(listener);
    daemon_ = nullptr;
    log(LogLevel::Info, "metrics: endpoint stopped");
}

std::shared_ptr<const std::string> MetricsServer::body() {
    // Held during the rendering too, so scrapes arriving together wait for one text and share it.
    // For renderReuse after that, the same text is handed out again.
    std::lock_guard lock(renderMutex_);
    const auto now = std::chrono::steady_clock::now();
    if (!lastBody_ || now - lastRender_ >= options_.renderReuse) {
        lastBody_ = std::make_shared<const std::string>(render_());
        lastRender_ = now;
    }
    return lastBody_;
}

void MetricsServer::connectionOpened(MHD_Connection* connection, void** socketState) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    std::lock_guard lock(connectionsMutex_);
    // The id lives on the heap because the library keeps just a pointer per connection.
    // requestArrived changes the number in place, and connectionClosed frees it.
    auto* id = new std::uint64_t(nextConnection_++);
    connections_[*id] = Open{info ? info->connect_fd : -1, std::chrono::steady_clock::now()};
    *socketState = id;
    // The newest connection is the likeliest to be a scrape that will be quick.
    while (connections_.size() > options_.maxConnections) {
        const auto oldest = connections_.begin();
        // shutdown() rather than close(): the library still owns the descriptor and closes it once
        // it sees the end. Closing it here could let the number be reused for another connection.
        if (oldest->second.socket >= 0) ::shutdown(oldest->second.socket, SHUT_RDWR);
        // Forgotten now; its close notice finds nothing.
        connections_.erase(oldest);
    }
}

void MetricsServer::connectionClosed(void* socketState) {
    // The socket is closed only after this notice, so while an entry exists its
    // socket is still this connection's.
    auto* id = static_cast<std::uint64_t*>(socketState);
    if (!id) return;
    std::lock_guard lock(connectionsMutex_);
    // Finds nothing if the connection was already dropped for age or number; the id must be freed
    // either way.
    connections_.erase(*id);
    delete id;
}

void MetricsServer::requestArrived(void* socketState) {
    // A whole request has come in: the deadline starts again, and the connection
    // counts as the newest.
    auto* id = static_cast<std::uint64_t*>(socketState);
    if (!id) return;
    std::lock_guard lock(connectionsMutex_);
    const auto found = connections_.find(*id);
    // Already shut down and forgotten, so it must not be entered again.
    if (found == connections_.end()) return;
    const Open open{found->second.socket, std::chrono::steady_clock::now()};
    connections_.erase(found);
    *id = nextConnection_++;
    // The new id moves the entry to the end: with 5, 6 and 7 open, a request on 5 makes it 8, and
    // 6 is now the oldest.
    connections_[*id] = open;
}

void MetricsServer::watch() {
    std::unique_lock lock(watchMutex_);
    // wait_for gives false on each 500 ms time-out, which runs one sweep, and true once stopping_
    // is set. A connection can thus outlive its deadline by about half a second.
    while (!watchCondition_.wait_for(lock, std::chrono::milliseconds(500), [this] { return stopping_; })) {
        const auto now = std::chrono::steady_clock::now();
        // Taken while watchMutex_ is held; code that needs both must keep this order or risk a
        // deadlock.
        std::lock_guard connectionsLock(connectionsMutex_);
        for (auto it = connections_.begin(); it != connections_.end();) {
            // Ids and start times are set together under the mutex, so the entries after this one
            // are no older and the sweep can end.
            if (now - it->second.since < options_.connectionDeadline) break;
            if (it->second.socket >= 0) ::shutdown(it->second.socket, SHUT_RDWR);
            it = connections_.erase(it);
        }
    }
}

}  // namespace metrics
