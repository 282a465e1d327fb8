// The simulated analog input cards: the register sets of the three cards the sensor tracking reads.
//
// Two PCI cards (vendor 0x13FE, devices 0x1731 and 0x1711) with 12-bit conversions over +-10 V, their
// ports found in base address register 2 of their PCI configuration; and a card found by a port scan,
// which answers its identification at base + 14, with 16-bit bipolar conversions over +-10 V. Each card
// converts the channels from its start to its stop channel in turn, one a conversion; a test sets the
// readings (raw or in volts) and may make the card never finish a conversion. Sixteen ports from the base.
//
// PCI cards (byte ports unless said): +0 write starts a conversion, +0 (16 bits) reads the result (low 12
// bits, the channel in the high 4); +2 range code; +4 start channel; +5 stop channel; +6 control; +7 read:
// status, bit 0 set until the conversion is done; +9 write clears the result.
// Port-scanned card: +8 write starts a conversion; +8, +9 read the result, low byte then high byte in
// offset binary; +9 write: range code of the channel; +11 channel register (low nibble start, high nibble
// stop), read back as written; +13 read: status, bit 7 set until the conversion is done; +14 read: the
// identification, high byte and low byte in turn; +4, +7, +10, +12, +15: control registers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace qv::sim {

class AnalogInputCard {
public:
    enum class Kind { Pci1731, Pci1711, PortScanned };
    static constexpr std::uint16_t kPciVendor = 0x13FE;
    static constexpr std::uint16_t kPciDevice1731 = 0x1731, kPciDevice1711 = 0x1711;
    // The identifications the port-scanned card answers (two models of it).
    static constexpr std::uint16_t kScanIdA = 0x8160, kScanIdB = 0x6081;
    static constexpr int kChannels = 16;
    static constexpr std::uint16_t kPorts = 16;
    static constexpr int kPciRawMax = 4095;                         // 12 bits over -10..+10 V
    static constexpr int kScanRawMin = -32768, kScanRawMax = 32767; // 16 bits over -10..+10 V
    // Register offsets from the base.
    static constexpr std::uint16_t kPciData = 0, kPciRange = 2, kPciStart = 4, kPciStop = 5, kPciControl = 6,
                                   kPciStatus = 7, kPciClear = 9;
    static constexpr std::uint8_t kPciBusy = 0x01;
    static constexpr std::uint16_t kScanDataLow = 8, kScanDataHigh = 9, kScanChannel = 11, kScanStatus = 13,
                                   kScanId = 14;
    static constexpr std::uint8_t kScanBusy = 0x80;

    AnalogInputCard(Kind kind, std::uint16_t base, std::uint16_t scanId = kScanIdA);

    Kind kind() const { return kind_; }
    std::uint16_t base() const { return base_; }
    std::uint16_t pciDevice() const;
    bool owns(std::uint16_t port) const { return port >= base_ && port - base_ < kPorts; }

    // The reading of a channel: raw as the card delivers it (PCI 0..4095, port-scanned -32768..32767,
    // clamped), or in volts (rounded to the nearest step).
    void setRaw(int channel, int raw);
    void setVolts(int channel, double volts);
    // A sensor wired to a channel: each conversion of the channel takes its voltage at that moment (a
    // distance sensor whose reading follows the machine's axes); an empty one unwires it.
    using Source = std::function<double()>;
    void setSource(int channel, Source volts);
    // The number of status reads a conversion stays busy (default 1); a card that never finishes.
    void setBusyReads(int n) { busyReads_ = n; }
    void setNeverFinishes(bool on) { neverFinishes_ = on; }
    int conversions() const { return conversions_; }
    // Every byte written to the card's registers (offset, value), in order; cleared by the test.
    const std::vector<std::pair<std::uint16_t, std::uint8_t>>& writes() const { return writes_; }
    void clearWrites() { writes_.clear(); }

    std::uint8_t read8(std::uint16_t port);
    std::uint16_t read16(std::uint16_t port);
    void write8(std::uint16_t port, std::uint8_t v);
    void write16(std::uint16_t port, std::uint16_t v);

private:
    void startConversion();
    bool busy();
    int startChannel() const;
    int stopChannel() const;

    Kind kind_;
    std::uint16_t base_;
    std::uint16_t scanId_;
    int raw_[kChannels] = {};
    Source source_[kChannels];
    std::uint8_t regs_[kPorts] = {};
    int current_ = 0;       // channel the next conversion takes
    int result_ = 0;        // raw value of the last conversion
    int resultChannel_ = 0; // its channel
    int busyLeft_ = 0;
    bool converting_ = false;
    bool idHighNext_ = true;
    int busyReads_ = 1;
    bool neverFinishes_ = false;
    int conversions_ = 0;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> writes_;
};

} // namespace qv::sim
