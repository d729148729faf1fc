#pragma once

// A wake-up that every wait of a probe polls beside its socket. Once raised, the
// waits of the probes running under it end at once and new waits end before they
// begin, until it is lowered again.
class ProbeInterrupt {
public:
    ProbeInterrupt();
    ~ProbeInterrupt();
    ProbeInterrupt(const ProbeInterrupt&) = delete;
    ProbeInterrupt& operator=(const ProbeInterrupt&) = delete;

    void raise();
    void lower();
    // Readable while raised; -1 when no eventfd could be had (then nothing is cut short).
    int fd() const { return fd_; }

    // Makes `interrupt` the one the calling thread's waits poll, for the scope's life.
    class Scope {
    public:
        explicit Scope(const ProbeInterrupt& interrupt);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const ProbeInterrupt* previous_;
    };
    // The interrupt of the probe running on this thread; null outside any probe.
    static const ProbeInterrupt* current();
    // Whether the calling thread's interrupt is raised right now.
    static bool currentIsRaised();

private:
    int fd_;
};
