// A gpsim module that joins a simulated USART's TX and RX pins to a
// pseudo-terminal published in the port map as a COM port, so the updater
// talks to the simulated CPU as to a device on a serial line. A control FIFO
// lets a test reset the CPU, dump its memories, corrupt one line byte and
// learn when the CPU has accepted a number of frames (its answers counted
// from the host's programming-mode entry byte on, so that identities, which
// end in 'K' too, never count) and how often the pin joined to `led` changed
// since it last asked:
//   reset | dump <path> | flip <n-th byte from now> | acks <count> |
//   bit <cycles per bit> [<cycles per bit into the CPU>] | led
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include <gpsim/modules.h>
#include <gpsim/stimuli.h>
#include <gpsim/trigger.h>

#include "control_channel.h"
#include "line_timing.h"
#include "port_publisher.h"
#include "pseudo_terminal.h"

namespace orvanel::simbridge {

class UsartPtyBridge;

// Sees the CPU's TX line and passes every change on to the bridge.
class LineInput : public IOPIN {
 public:
  LineInput(const char* name, UsartPtyBridge* bridge) : IOPIN(name), bridge_(bridge) {}
  void setDrivenState(bool state) override;

 private:
  UsartPtyBridge* bridge_;
};

// Counts the changes of a pin the application drives (an LED).
class EdgeCounter : public IOPIN {
 public:
  explicit EdgeCounter(const char* name) : IOPIN(name) {}
  void setDrivenState(bool state) override;
  // The changes since the last call.
  unsigned long Take();

 private:
  bool last_ = false;
  unsigned long edges_ = 0;
};

// Samples the CPU's transmissions in the middle of every bit.
class Receiver : public TriggerObject {
 public:
  explicit Receiver(UsartPtyBridge* bridge) : bridge_(bridge) {}
  void OnLine(bool high);
  void Restart();
  void callback() override;

 private:
  UsartPtyBridge* bridge_;
  bool busy_ = false;
  int bit_ = 0;  // -1: the start bit is being checked
  std::uint8_t byte_ = 0;
  std::uint64_t next_ = 0;  // cycle of the next sample
};

// Drives the CPU's RX line with the bytes the pty delivers; polls the pty and
// the control FIFO while idle.
class Transmitter : public TriggerObject {
 public:
  explicit Transmitter(UsartPtyBridge* bridge) : bridge_(bridge) {}
  void Start();
  void callback() override;

 private:
  UsartPtyBridge* bridge_;
  std::deque<std::uint8_t> queue_;
  int bit_ = -1;  // -1 idle, 0 start bit, 1-8 data, then the stop bits
  std::uint64_t next_ = 0;  // cycle of the next line change
  std::uint8_t byte_ = 0;
  unsigned idle_polls_ = 0;
};

class UsartPtyBridge : public Module {
 public:
  explicit UsartPtyBridge(const char* name);
  ~UsartPtyBridge() override;
  static Module* Construct(const char* name);

  void OnLineChange(bool high);
  bool LineHigh() const;
  void DriveLine(bool high);
  void SendToHost(std::uint8_t byte);
  // Reads what the pty holds into `out`, corrupting the byte a test asked for.
  void TakeFromHost(std::deque<std::uint8_t>& out);
  // True when a command reset the CPU.
  bool PollControl();
  void RestartReceiver();
  std::uint64_t BitCycles() const { return bit_cycles_; }
  std::uint64_t BitCyclesToCpu() const { return bit_cycles_to_cpu_; }

 private:
  void RunCommand(const std::string& line);
  bool ResetWhenBetweenInstructions();
  static void EnableReceiveInterrupt(Processor* cpu);
  int DumpMemories(const std::string& path) const;

  LineInput* rx_pin_ = nullptr;          // from the CPU's TX
  IO_bi_directional* tx_pin_ = nullptr;  // into the CPU's RX
  EdgeCounter* led_pin_ = nullptr;
  Receiver receiver_{this};
  Transmitter transmitter_{this};
  devsim::PseudoTerminal pty_;
  devsim::PortPublisher publisher_;
  ControlChannel control_;
  std::uint64_t bit_cycles_ = kDefaultCyclesPerBit;         // the CPU's transmissions
  std::uint64_t bit_cycles_to_cpu_ = kDefaultCyclesPerBit;  // bytes into the CPU
  std::uint64_t host_bytes_ = 0;
  std::uint64_t flip_at_ = 0;  // 0: none
  unsigned long acks_wanted_ = 0;  // "acks seen" once the CPU sent this many more 'K'
  bool acks_counting_ = false;     // the entry byte went by since "acks"
  unsigned resets_ = 0;
  bool reset_pending_ = false;  // asked for, waiting for a flash write to end
  bool interrupts_after_reset_ = false;  // "reset interrupts": GIE, PEIE, RCIE on
};

}  // namespace orvanel::simbridge
