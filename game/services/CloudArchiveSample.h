#pragma once
// The cloud archives' sample, in a scene of its own (opened by PublisherStartup.DoCloudArchive):
// it starts the service when it is created and binds "BtnGet" (read slot 1), "BtnSave" (save a
// test archive in slot 1) and "BtnList" (list the slots); every outcome goes to the log.
#include "engine/core/Component.h"

namespace qp {
class Registry;
}

namespace qp::game {

class CloudArchiveSample : public Component {
 public:
  void DoGet();
  void DoSave();
  void DoList();
  void BackToMenu();

 protected:
  void onCreate() override;
};

void registerCloudArchiveSample(Registry& registry);

}  // namespace qp::game
