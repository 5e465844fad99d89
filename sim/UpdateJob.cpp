/*
 * Simulates the receiving end of a software transfer. handle() starts a transfer on a start
 * request (0x0C for pocket software, 0x09 for a LAN driver) and resets all per-transfer state. It
 * then checks the sequence byte of each later name record or block with checkSequence() and
 * appends the payload with take() until declaredSize bytes have come, and keep() then writes the
 * file out. requestLength() gives the size of a request from its first byte, the target and the
 * sequence count. answer() acknowledges each record or block, sometimes with busy 85s first.
 */
#include "UpdateJob.h"

#include <algorithm>
#include <fstream>

namespace dzsim {

namespace {

constexpr uint8_t kPocketStart = 0x0C;
constexpr uint8_t kLanStart = 0x09;

}  // namespace

std::size_t UpdateJob::requestLength(uint8_t code) const
{
    if (code == kPocketStart || code == kLanStart) {
        return 5;
    }
    // Codes below 0x80 are not records or blocks, and before any start request no block length is
    // known, so both give 0.
    if (code < 0x80 || target == Target::None) {
        return 0;
    }
    if (target == Target::Lan) {
        return 257;
    }
    // m_sequence is 1 after a start request, so sequences 1 to 3 are the 5-byte name records. From
    // 4 on come 320-byte blocks of 64 five-byte groups; each block advances the count by 64 (4,
    // then 68, 132, ...).
    return m_sequence < 4 ? 5 : 320;
}

void UpdateJob::checkSequence(uint8_t byte)
{
    // The expected byte is 0x80 plus the count's low seven bits, so it wraps: count 129 expects
    // 0x81. The count advances even on a mismatch, so one bad byte counts as a single error and
    // does not shift every later one.
    if (byte != static_cast<uint8_t>(0x80 | (m_sequence & 0x7F))) {
        ++sequenceErrors;
    }
    ++m_sequence;
}

void UpdateJob::take(const uint8_t* bytes, std::size_t n)
{
    // Once the file is complete, data stops growing and later bytes are only tested for being all
    // 0xFF filler.
    if (complete()) {
        closingBlocksFiller = closingBlocksFiller && std::all_of(bytes, bytes + n, [](uint8_t b) { return b == 0xFF; });
        return;
    }
    // complete() was false, so data.size() < declaredSize and room is positive. Bytes past it are
    // dropped: declaredSize 10, size 8, n 4 takes 2.
    const std::size_t room = declaredSize - data.size();
    data.insert(data.end(), bytes, bytes + std::min(n, room));
    if (complete()) {
        keep();
    }
}

// For a look from outside the simulator's process: what came, byte for byte.
void UpdateJob::keep() const
{
    // An empty keepFile writes nothing.
    if (!keepFile.empty()) {
        std::ofstream(keepFile, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    }
}

void UpdateJob::answer(Replies& replies)
{
    ++requests;
    // With busyEvery 3, requests 3, 6, 9, ... get busyRepeats frames of 85, then the final 0. Only
    // the first 85 has no gap.
    if (busyEvery > 0 && requests % busyEvery == 0) {
        for (int i = 0; i < busyRepeats; ++i) {
            replies.frame({85, 0, 0, 0}, i == 0 ? 0 : busyGapMs);
        }
        replies.frame({0, 0, 0, 0}, busyGapMs);
        return;
    }
    replies.frame({0, 0, 0, 0});
}

void UpdateJob::handle(const Bytes& request, Replies& replies)
{
    const uint8_t code = request[0];
    if (code == kPocketStart || code == kLanStart) {
        target = code == kPocketStart ? Target::Pocket : Target::Lan;
        // The size is little-endian in bytes 1 to 4. For example, 00 10 00 00 gives 4096. The top
        // byte is widened to uint32_t before the shift by 24.
        declaredSize = static_cast<uint32_t>(request[1] | request[2] << 8 | request[3] << 16) |
                       static_cast<uint32_t>(request[4]) << 24;
        data.clear();
        data.reserve(declaredSize);
        nameField.fill(0);
        sequenceErrors = 0;
        requests = 0;
        closingBlocks = 0;
        closingBlocksFiller = true;
        // Restarting at 1 makes the first name record expect 0x81.
        m_sequence = 1;
        replies.frame({startAnswer, 0, 0, 0});
        // Only an accepted start is followed, clearMs later, by the 0 that ends the clearing.
        if (startAnswer == 90) {
            replies.frame({0, 0, 0, 0}, clearMs);
        }
        return;
    }
    // Counted before this block's payload is taken, so only blocks arriving after completion count
    // as closing blocks.
    if (complete()) {
        ++closingBlocks;
    }
    if (target == Target::Lan) {
        checkSequence(request[0]);
        take(&request[1], 256);
    } else if (request.size() == 5) {
        // Name record n (sequence 1 to 3) fills nameField bytes 4(n-1) to 4n-1. The copy runs
        // before checkSequence(), which advances m_sequence.
        std::copy(request.begin() + 1, request.end(), nameField.begin() + 4 * (m_sequence - 1));
        checkSequence(request[0]);
    } else {
        // Each group is one sequence byte followed by four data bytes, at offsets 5r and 5r+1.
        for (std::size_t r = 0; r < 64; ++r) {
            checkSequence(request[5 * r]);
            take(&request[5 * r + 1], 4);
        }
    }
    answer(replies);
}

}  // namespace dzsim
