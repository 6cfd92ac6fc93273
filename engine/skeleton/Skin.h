#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/skeleton/Attachment.h"

namespace engine {

// Attachments by slot and name.
class Skin {
 public:
  explicit Skin(std::string name) : _name(std::move(name)) {}
  const std::string& getName() const { return _name; }

  // Replaces an attachment of the same slot and name.
  void addAttachment(int slotIndex, const std::string& name, std::unique_ptr<Attachment> attachment);
  Attachment* getAttachment(int slotIndex, const std::string& name) const;
  size_t size() const { return _attachments.size(); }

 private:
  std::string _name;
  std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>> _attachments;
};

}  // namespace engine
