/*
 * Files attachments under slot index and name together, so one name can serve several slots; the
 * skin owns what it hands out.
 */
#include "engine/skeleton/Skin.h"

namespace engine {

void Skin::addAttachment(int slotIndex, const std::string& name, std::unique_ptr<Attachment> attachment) {
  _attachments[{slotIndex, name}] = std::move(attachment);
}

Attachment* Skin::getAttachment(int slotIndex, const std::string& name) const {
  auto it = _attachments.find({slotIndex, name});
  return it == _attachments.end() ? nullptr : it->second.get();
}

}  // namespace engine
