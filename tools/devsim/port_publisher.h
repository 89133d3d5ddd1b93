// Makes the device's pty slave visible to the updater as a COM port: a
// COM<k> symlink in the port-map folder, removed again by the destructor.
#pragma once
#include <string>

namespace orvanel::devsim {

class PortPublisher {
 public:
  PortPublisher() = default;
  ~PortPublisher();
  PortPublisher(const PortPublisher&) = delete;
  PortPublisher& operator=(const PortPublisher&) = delete;

  // com_number k > 0: exactly COM<k> (a dangling link there is replaced);
  // 0: the first free one from COM200 upward. 0 or -errno.
  int Publish(const std::string& target, int com_number, const std::string& directory);
  void Withdraw();
  const std::string& ComNameText() const { return com_name_; }

 private:
  std::string link_;
  std::string com_name_;
};

}  // namespace orvanel::devsim
