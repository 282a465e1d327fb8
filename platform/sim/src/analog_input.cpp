/*
 * Emulates an analog input card at its registers: a write to the data register starts a
 * conversion, polls of the status register let it finish, and the data registers then give the
 * latched result. Every port access is reduced to an offset from the card's base, and the card
 * kind decides what that offset means. Channel values come from a fixed raw count or from a source
 * called as the conversion starts.
 */
#include "qv/sim/analog_input.h"

#include <algorithm>
#include <cmath>

namespace qv::sim {

namespace {
constexpr double kFullScaleVolts = 10.0;
constexpr int kScanOffsetBinary = 128; // high byte of 0 V
} // namespace

AnalogInputCard::AnalogInputCard(Kind kind, std::uint16_t base, std::uint16_t scanId)
    : kind_(kind), base_(base), scanId_(scanId) {}

std::uint16_t AnalogInputCard::pciDevice() const {
    return kind_ == Kind::Pci1731 ? kPciDevice1731 : kind_ == Kind::Pci1711 ? kPciDevice1711 : 0;
}

void AnalogInputCard::setRaw(int channel, int raw) {
    if (channel < 0 || channel >= kChannels) return;
    raw_[channel] = kind_ == Kind::PortScanned ? std::clamp(raw, kScanRawMin, kScanRawMax)
                                               : std::clamp(raw, 0, kPciRawMax);
}

// Port-scanned cards hold signed counts with 0 V at 0, PCI cards unsigned counts with -10 V at 0.
// Voltages out of range, and +10 V on a signed scale (32768), end at the limits setRaw clamps to.
void AnalogInputCard::setVolts(int channel, double volts) {
    if (kind_ == Kind::PortScanned)
        setRaw(channel, static_cast<int>(std::lround(volts * 32768.0 / kFullScaleVolts)));
    else
        setRaw(channel, static_cast<int>(std::lround((volts + kFullScaleVolts) * kPciRawMax / 20.0)));
}

void AnalogInputCard::setSource(int channel, Source volts) {
    if (channel < 0 || channel >= kChannels) return;
    source_[channel] = std::move(volts);
}

int AnalogInputCard::startChannel() const {
    return kind_ == Kind::PortScanned ? regs_[kScanChannel] & 0x0F : regs_[kPciStart] & 0x0F;
}
int AnalogInputCard::stopChannel() const {
    return kind_ == Kind::PortScanned ? regs_[kScanChannel] >> 4 : regs_[kPciStop] & 0x0F;
}

// The result is latched here, so later changes of the input or the scan registers don't alter it,
// and a data read returns it even while the card still reports busy.
void AnalogInputCard::startConversion() {
    ++conversions_;
    converting_ = true;
    busyLeft_ = busyReads_;
    resultChannel_ = current_;
    if (source_[current_]) setVolts(current_, source_[current_]());
    result_ = raw_[current_];
    // The scan moves on from the start to the stop channel and begins again.
    const int start = startChannel(), stop = std::max(startChannel(), stopChannel());
    // Start 2 and stop 4 convert 2, 3, 4, 2 and so on; a stop below the start repeats the start
    // channel.
    current_ = current_ >= stop || current_ < start ? start : current_ + 1;
}

// Time passes only by polling: with busyLeft_ at 3, three polls answer busy and the fourth ends
// the conversion.
bool AnalogInputCard::busy() {
    if (!converting_) return false;
    if (neverFinishes_) return true;
    if (busyLeft_ > 0) {
        --busyLeft_;
        return true;
    }
    converting_ = false;
    return false;
}

std::uint8_t AnalogInputCard::read8(std::uint16_t port) {
    const std::uint16_t at = static_cast<std::uint16_t>(port - base_);
    if (kind_ == Kind::PortScanned) {
        const int r = result_;
        switch (at) {
        case kScanDataLow:
            return static_cast<std::uint8_t>(r & 0xFF);
        case kScanDataHigh:
            // Shifts the signed count to offset binary: raw 0 reads 0x80 0x00, raw -1 reads 0x7F
            // 0xFF.
            return static_cast<std::uint8_t>(((r >> 8) + kScanOffsetBinary) & 0xFF);
        case kScanStatus:
            return busy() ? kScanBusy : 0;
        case kScanId: {
            // Successive reads of this one port alternate between the two bytes of the id.
            const bool high = idHighNext_;
            idHighNext_ = !idHighNext_;
            return static_cast<std::uint8_t>(high ? scanId_ >> 8 : scanId_ & 0xFF);
        }
        default:
            return regs_[at];
        }
    }
    switch (at) {
    case kPciData:
        return static_cast<std::uint8_t>(read16(port) & 0xFF);
    case kPciData + 1:
        return static_cast<std::uint8_t>(((resultChannel_ << 12) | result_) >> 8);
    case kPciStatus:
        return busy() ? kPciBusy : 0;
    default:
        return regs_[at];
    }
}

std::uint16_t AnalogInputCard::read16(std::uint16_t port) {
    const std::uint16_t at = static_cast<std::uint16_t>(port - base_);
    if (kind_ != Kind::PortScanned && at == kPciData)
        return static_cast<std::uint16_t>((resultChannel_ << 12) | (result_ & 0x0FFF));
    return static_cast<std::uint16_t>(read8(port) | (read8(static_cast<std::uint16_t>(port + 1)) << 8));
}

void AnalogInputCard::write8(std::uint16_t port, std::uint8_t v) {
    const std::uint16_t at = static_cast<std::uint16_t>(port - base_);
    writes_.emplace_back(at, v);
    // Stored before the tests below, because startChannel() reads the new value from regs_.
    regs_[at] = v;
    if (kind_ == Kind::PortScanned) {
        if (at == kScanDataLow) startConversion();
        if (at == kScanChannel) current_ = startChannel();
        return;
    }
    if (at == kPciData) startConversion();
    if (at == kPciStart || at == kPciStop) current_ = startChannel();
    if (at == kPciClear) converting_ = false;
}

void AnalogInputCard::write16(std::uint16_t port, std::uint16_t v) {
    write8(port, static_cast<std::uint8_t>(v & 0xFF));
    // A word written to the PCI data register is a single trigger, so its high byte is dropped.
    if (!(kind_ != Kind::PortScanned && port - base_ == kPciData))
        write8(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(v >> 8));
}

} // namespace qv::sim
