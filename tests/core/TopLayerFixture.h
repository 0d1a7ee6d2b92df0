#pragma once
// CoreFixture on a 360 x 640 phone, with the runtime's reachability probe
// (over the fake transport) and network status at hand, for the top-layer
// notices.

#include "tests/core/CoreFixture.h"
#include "Recorded.h"

#include "platform/analytics/Analytics.h"
#include "platform/net/FakeTransport.h"
#include "platform/net/Reachability.h"

#include <string>
#include <vector>

namespace tavrin::test {

class TopLayerFixture : public CoreFixture {
protected:
    static constexpr double W = 360, H = 640;

    // Moves the clock to `ms` after the start of the test.
    void at(double ms) { loop.advance(ms - loop.now()); }

    // The analytics events sent so far, as "category/action".
    std::vector<std::string> events() const {
        return analyticsEventNames(analytics);
    }

    tav::net::Reachability& reach = rt->reachability();
    tav::net::NetworkStatus& network = rt->networkStatus();
};

} // namespace tavrin::test
