/*
 * Runs a loopback TCP receiver on its own thread. start binds the listener and launches run, which
 * polls a waker, the listener and every connection. readFrom gathers incoming bytes, and serve
 * splits them into requests by asking each job for its request length, then applies the configured
 * and random faults. answer queues the replies with due times, and flush sends them once they are
 * due. m_state is shared with setFaults, stats and the job handlers under m_mutex, while the
 * connections are touched only by the thread, or by stop after the join.
 */
#include "SimReceiver.h"

#include <chrono>

#include <algorithm>

namespace dzsim {

namespace net = dz::net;

namespace {

int64_t nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

bool loopbackAddress(const std::string& host, net::Address* address)
{
    // "localhost" is mapped to 127.0.0.1. Any other host must parse as IPv4 with a first octet of
    // 127.
    const std::string numeric = host == "localhost" ? "127.0.0.1" : host;
    return net::parseIpv4(numeric, address) && (address->ip >> 24) == 127;
}

}  // namespace

SimReceiver::SimReceiver() = default;

SimReceiver::~SimReceiver()
{
    stop();
}

bool SimReceiver::start(const std::string& host, uint16_t port)
{
    net::Address address;
    if (!loopbackAddress(host, &address)) {
        m_error = "the simulated receiver listens on loopback addresses only (127.0.0.0/8), not on " + host;
        return false;
    }
    address.port = port;
    m_listener = net::openTcp(true);
    if (m_listener == net::kNoSocket) {
        m_error = net::errorText(net::lastError());
        return false;
    }
    net::setReuseAddress(m_listener);
    if (!net::bind(m_listener, address) || !net::listen(m_listener, 8)) {
        m_error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + net::errorText(net::lastError());
        net::close(m_listener);
        m_listener = net::kNoSocket;
        return false;
    }
    // Reads back the bound port, so port 0 yields the port the system chose.
    net::localAddress(m_listener, &address);
    m_port = address.port;
    m_host = net::ipv4Text(address);
    // The waker exists before the thread starts, so stop and dropConnections can break run out of
    // poll.
    m_waker = std::make_unique<net::Waker>();
    m_stop = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void SimReceiver::stop()
{
    // Returns early when never started or already stopped, so the destructor can always call it.
    if (!m_thread.joinable()) {
        return;
    }
    m_stop = true;
    m_waker->wake();
    m_thread.join();
    // Connections are closed only after the join, because until then the thread owns them.
    for (auto& c : m_connections) {
        closeConnection(c);
    }
    m_connections.clear();
    net::close(m_listener);
    m_listener = net::kNoSocket;
    m_waker.reset();
}

void SimReceiver::setFaults(const Faults& faults)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state.faults = faults;
    // Numbered faults such as dropAfter and oversizeAt count from the first request after this
    // call. Reseeding makes the random faults repeat from run to run.
    m_state.faultRequests = 0;
    m_state.random.seed(faults.randomSeed);
}

Stats SimReceiver::stats()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state.stats;
}

void SimReceiver::dropConnections()
{
    // The flag is acted on by the run thread when the waker fires.
    m_dropAll = true;
    m_waker->wake();
}

void SimReceiver::run()
{
    std::vector<net::PollEntry> fds;
    while (!m_stop) {
        fds.clear();
        // Poll entry 0 is the waker, entry 1 the listener, and entry i+2 connection i.
        fds.push_back({m_waker->handle(), net::kReadable, 0});
        fds.push_back({m_listener, net::kReadable, 0});
        const int64_t now = nowUs();
        for (auto& c : m_connections) {
            short events = net::kReadable;
            // Writability is watched only when the front item is due; otherwise poll would return
            // at once while nothing can be sent.
            if (!c.output.empty() && c.output.front().dueUs <= now) {
                events |= net::kWritable;
            }
            fds.push_back({c.socket, events, 0});
        }
        const std::size_t polled = m_connections.size();  // accept() below may add more
        net::poll(fds.data(), fds.size(), nextTimeoutMs(now));
        if (fds[0].revents & net::kReadable) {
            m_waker->drain();
            if (m_dropAll.exchange(false)) {
                for (auto& c : m_connections) {
                    closeConnection(c);
                }
            }
        }
        if (fds[1].revents & net::kReadable) {
            accept();
        }
        for (std::size_t i = 0; i < polled; ++i) {
            Connection& c = m_connections[i];
            // A connection dropped by dropAll in this round holds kNoSocket and is skipped.
            if (c.socket != net::kNoSocket && (fds[i + 2].revents & (net::kReadable | net::kHungUp | net::kFailed))) {
                readFrom(c);
            }
        }
        // Time is read again because poll may have slept until output fell due.
        const int64_t after = nowUs();
        for (auto& c : m_connections) {
            if (c.socket != net::kNoSocket) {
                flush(c, after);
            }
        }
        // Closed connections are removed only here, so the indexes into fds stay valid for the
        // whole round.
        std::erase_if(m_connections, [](const Connection& c) { return c.socket == net::kNoSocket; });
    }
}

int SimReceiver::nextTimeoutMs(int64_t now) const
{
    int64_t next = -1;
    for (const auto& c : m_connections) {
        // Output that is due already waits for POLLOUT: a timeout of 0 for it would
        // spin while the peer does not read.
        if (!c.output.empty() && c.output.front().dueUs > now) {
            const int64_t wait = c.output.front().dueUs - now;
            next = next < 0 ? wait : std::min(next, wait);
        }
    }
    // Microseconds are rounded up so poll never wakes before the due time: 1500 µs gives 2 ms. -1
    // blocks until an event arrives.
    return next < 0 ? -1 : static_cast<int>((next + 999) / 1000);
}

void SimReceiver::accept()
{
    // The listener is non-blocking, so every pending connection is taken until accept reports
    // none.
    for (;;) {
        const net::Handle socket = net::accept(m_listener);
        if (socket == net::kNoSocket) {
            return;
        }
        Connection c;
        c.socket = socket;
        m_connections.push_back(std::move(c));
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_state.stats.connections;
    }
}

void SimReceiver::readFrom(Connection& c)
{
    uint8_t chunk[4096];
    for (;;) {
        const long n = net::receive(c.socket, chunk, sizeof chunk, true);
        if (n > 0) {
            c.input.insert(c.input.end(), chunk, chunk + n);
            continue;
        }
        if (n < 0 && net::interrupted(net::lastError())) {
            continue;
        }
        if (n < 0 && net::wouldBlock(net::lastError())) {
            break;
        }
        // A zero read (peer closed) or any other error ends the connection.
        serve(c);  // whatever came before the close still counts
        closeConnection(c);
        return;
    }
    serve(c);
}

void SimReceiver::serve(Connection& c)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Replies replies;
    // The first job whose requestLength is nonzero for the leading byte owns the request. Once a
    // drop fault has marked the connection closing, the rest of the input is left unserved.
    while (!c.input.empty() && !c.closing) {
        const uint8_t code = c.input.front();
        std::size_t length = 0;
        Job* owner = nullptr;
        for (Job* job : m_state.jobs()) {
            length = job->requestLength(code);
            if (length > 0) {
                owner = job;
                break;
            }
        }
        if (owner == nullptr) {
            // Bytes no job claims are discarded one at a time and counted.
            c.input.erase(c.input.begin());
            ++m_state.stats.ignoredBytes;
            continue;
        }
        if (c.input.size() < length) {
            // A partial request stays in input until more bytes arrive.
            return;
        }
        const Bytes request(c.input.begin(), c.input.begin() + static_cast<std::ptrdiff_t>(length));
        c.input.erase(c.input.begin(), c.input.begin() + static_cast<std::ptrdiff_t>(length));
        Stats& stats = m_state.stats;
        ++stats.requests;
        ++stats.byCode[code];
        if (stats.keepLog) {
            stats.log.push_back(request);
        }
        // Requests are numbered from 1 since the last setFaults.
        const int number = ++m_state.faultRequests;
        const Faults& f = m_state.faults;
        const RandomFault randomFault = pickRandomFault();
        if ((f.dropAfter >= 0 && number > f.dropAfter) || randomFault == RandomFault::Drop) {
            c.output.clear();
            // Queued answers are discarded, and a close due at time 0 makes the next flush close
            // the connection.
            c.output.push_back({0, {}, true});
            c.closing = true;
            return;
        }
        replies.clear();
        owner->handle(request, replies);
        answer(c, replies, number, randomFault);
    }
}

RandomFault SimReceiver::pickRandomFault()
{
    const Faults& f = m_state.faults;
    // randomPerMille is out of 1000: 5 faults about 5 of every 1000 requests. A second draw picks
    // a kind from 1 to kRandomFaultKinds.
    if (f.randomPerMille <= 0 || static_cast<int>(m_state.random() % 1000) >= f.randomPerMille) {
        return RandomFault::None;
    }
    ++m_state.stats.randomFaults;
    return static_cast<RandomFault>(1 + m_state.random() % kRandomFaultKinds);
}

void SimReceiver::answer(Connection& c, Replies& replies, int number, RandomFault randomFault)
{
    const Faults& f = m_state.faults;
    auto& items = replies.items();
    // Random faults change only requests that have an answer.
    if (!items.empty()) {
        switch (randomFault) {
            case RandomFault::Silence:
                items.clear();
                break;
            case RandomFault::Oversize:
                items = {{{0x4C, 0x04, 0, 0, 85, 0, 0, 0}, 0}};
                break;
            case RandomFault::Undersize:
                items = {{{0x02, 0x00, 0, 0}, 0}};
                break;
            case RandomFault::Unknown:
                items = {{makeFrame({7, 0, 0, 0}), 0}};
                break;
            case RandomFault::Late:
                items.front().delayMs += kLateAnswerMs;
                break;
            default:
                break;
        }
    }
    const bool split = f.split || randomFault == RandomFault::Split;
    // The numbered faults are checked after the random one and override it, in this order:
    // silence, raw bytes, oversize, undersize, unknown code.
    if (f.silenceAfter >= 0 && number > f.silenceAfter) {
        items.clear();
    } else if (const auto raw = f.rawAt.find(number); raw != f.rawAt.end()) {
        items = {{raw->second, 0}};
    } else if (number == f.oversizeAt) {
        items = {{{0x4C, 0x04, 0, 0, 85, 0, 0, 0}, 0}};  // says 1100 bytes
    } else if (number == f.undersizeAt) {
        items = {{{0x02, 0x00, 0, 0}, 0}};  // says 2 bytes
    } else if (number == f.unknownCodeAt) {
        items = {{makeFrame({7, 0, 0, 0}), 0}};
    }
    // Merged replies keep only the first item's delay.
    if (f.coalesce && items.size() > 1) {
        Replies::Item merged{{}, items.front().delayMs};
        for (auto& item : items) {
            merged.bytes.insert(merged.bytes.end(), item.bytes.begin(), item.bytes.end());
        }
        items = {std::move(merged)};
    }
    // An answer is never due before the previous one on this connection, so replies go out in
    // order. The jitter added ranges from 0 to answerJitterMs in microseconds, both ends included.
    int64_t due = std::max(nowUs(), c.lastDueUs);
    if (f.answerJitterMs > 0 && !items.empty()) {
        due += static_cast<int64_t>(m_state.random() % static_cast<uint32_t>(f.answerJitterMs * 1000 + 1));
    }
    bool first = true;
    for (auto& item : items) {
        // answerDelayMs is added once, before the first item, and each item's own delay
        // accumulates after it.
        due += static_cast<int64_t>(item.delayMs + (first ? f.answerDelayMs : 0)) * 1000;
        first = false;
        // Each byte becomes its own pending item, spaced splitGapMs apart.
        if (split) {
            for (std::size_t i = 0; i < item.bytes.size(); ++i) {
                if (i > 0) {
                    due += static_cast<int64_t>(f.splitGapMs) * 1000;
                }
                c.output.push_back({due, {item.bytes[i]}});
            }
        } else {
            c.output.push_back({due, std::move(item.bytes)});
        }
    }
    if (replies.closes()) {
        // The close is queued at the last reply's due time, so it follows every byte.
        c.output.push_back({due, {}, true});
    }
    c.lastDueUs = due;
}

void SimReceiver::flush(Connection& c, int64_t now)
{
    // Items go out in queue order, and sending stops at the first one not yet due.
    while (!c.output.empty() && c.output.front().dueUs <= now) {
        Pending& p = c.output.front();
        if (p.close) {
            closeConnection(c);
            return;
        }
        while (!p.bytes.empty()) {
            const long n = net::send(c.socket, p.bytes.data(), p.bytes.size(), true);
            if (n > 0) {
                // After a partial send the rest stays at the front for the next attempt.
                p.bytes.erase(p.bytes.begin(), p.bytes.begin() + n);
                continue;
            }
            if (n < 0 && net::interrupted(net::lastError())) {
                continue;
            }
            if (n < 0 && net::wouldBlock(net::lastError())) {
                return;  // the rest goes when the socket can take it
            }
            closeConnection(c);
            return;
        }
        // An item is removed only once all its bytes have been sent.
        c.output.pop_front();
    }
}

void SimReceiver::closeConnection(Connection& c)
{
    if (c.socket != net::kNoSocket) {
        net::close(c.socket);
        c.socket = net::kNoSocket;
    }
    c.output.clear();
    c.input.clear();
}

}  // namespace dzsim
