// Each job's play as its headless run gives it: what the finger does from the play's start
// (in seconds) until the ending shows, whatever order the shuffles drew, and the time by
// which it has shown. Each job's own run adds its screenshots; the whole game's run plays
// them one after another.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace e2e {

using Events = std::vector<std::pair<double, std::string>>;

struct JobPlay {
  Events input;
  double endsBy = 0;
};

// The events without their "shot" lines.
Events withoutShots(Events events);

JobPlay firePlay();
JobPlay policePlay();
JobPlay carpenterPlay();
JobPlay painterPlay();
JobPlay farmerPlay();
JobPlay teacherPlay();
JobPlay dentistPlay();  // vusko, whom the default wall clock draws
JobPlay fesuPlay();     // the dentist's fesu, whom the second one draws
JobPlay mechanicPlay();
JobPlay trainPlay();
// The parcel deliverer's play is found by playing the job in this process first
// (DeliveryRehearsal.h).

}  // namespace e2e
