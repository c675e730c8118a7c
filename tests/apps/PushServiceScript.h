#pragma once
// The start of a headless session that brings the push service up: past the consent form and the
// app-open ad, one round of play and back home; the push service starts a second after the home
// scene is loaded again.
#include <string>

namespace testing_support {

inline const std::string kUpToThePushService = R"(wait 1.5
tap-if-shown @ConsentForm/Consent
wait 3.5
tap-if-shown @TestAd/Close
wait 3
tap @PlayBtn
wait 2
tap @HomeBtn
wait 1
tap-if-shown @TestAd/Close
)";

}  // namespace testing_support
