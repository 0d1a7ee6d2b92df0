#pragma once
// The location service stand-in. Listeners added with start() receive
// location events on the loop (posted), never inside the call: a fix set
// by a test or the script (`location LAT LON`), or an error
// (`location error CODE`). A start() while a fix is known delivers that
// fix, as a device reports its position soon after updates begin. An error
// is not remembered. stop() ends the updates of one listener or of all.

#include "platform/native/CallLog.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tav::location {

struct LocationEvent {
    bool isError = false;
    double latitude = 0, longitude = 0;
    double accuracy = 0;   // metres
    double altitude = 0, speed = 0, direction = 0;
    double time = 0;       // wall seconds of the fix
    int errorCode = 0;
    std::string errorMessage;
};
using LocationListener = std::function<void(const LocationEvent&)>;

class Location {
public:
    Location();
    ~Location();
    Location(const Location&) = delete;
    Location& operator=(const Location&) = delete;

    static Location* current();
    static void setCurrent(Location* l);

    // The device has a location service (a profile switch). Without one,
    // start() returns 0.
    void setAvailable(bool on) { available_ = on; }
    bool available() const { return available_; }

    // Desired accuracy in metres (recorded; the stand-in's fixes keep the
    // accuracy they were given).
    void setAccuracy(double metres);
    double accuracy() const { return accuracy_; }

    // Returns an id for stop(), or 0.
    int start(LocationListener listener);
    bool stop(int id);
    void stopAll();
    bool active() const { return !listeners_.empty(); }

    // --- script
    void setFix(double lat, double lon, double accuracy = 65);
    void setError(int code, const std::string& message = "");
    void clearFix() { fix_.reset(); }
    const std::optional<LocationEvent>& lastFix() const { return fix_; }

    CallLog& log() { return log_; }
    void setLogFile(const std::string& path) { log_.setLogFile(path); }

private:
    void deliver(const LocationEvent& e, std::optional<int> only = std::nullopt);

    bool available_ = true;
    double accuracy_ = 0;
    std::map<int, LocationListener> listeners_;
    int nextId_ = 1;
    std::optional<LocationEvent> fix_;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
    CallLog log_;
};

} // namespace tav::location
