// Accounts and users: device accounts, the profile, social links.
#include "tools/sample-backend/Server.h"

#include "tools/sample-backend/Random.h"

#include <cstdio>

namespace tav::backend {

// Needs the configured key and, if an email is given, one that no user has yet. With no key
// configured each request is refused, so an empty "sk" cannot match an empty setting. The lock is
// held from the email check to the insert, so two requests cannot both claim one email.
void Backend::Impl::createDeviceAccount(const Request& req, Response& res)
{
    std::lock_guard<std::mutex> lock(mu);
    if (opt.deviceAccountKey.empty() || param(req, "sk") != opt.deviceAccountKey) {
        refuse(res, "device account key refused");
        return;
    }
    std::string email = param(req, "email");
    if (!email.empty())
        for (const auto& [id, u] : users)
            if (u.email == email) {
                refuse(res, "user already exists");
                return;
            }
    // Each try takes the next counter value for its generator: with seed 2 the first account uses
    // 2 * 7919 + 1 = 15839. An id already taken moves on to the next value.
    std::string id;
    do {
        Random rng(opt.seed * 7919 + (++accountCounter));
        // Two 64-bit values as 16 hex digits each, plus the terminating zero.
        char buf[33];
        std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(rng.next()),
                      static_cast<unsigned long long>(rng.next()));
        id = buf;
    } while (users.count(id));
    User& u = users[id];
    u.id = id;
    u.email = email;
    u.createTime = wallSeconds();
    replyJson(res, Json{{"status", 1}, {"mobileid", id}});
}

void Backend::Impl::viewUser(const Request& req, Response& res)
{
    std::lock_guard<std::mutex> lock(mu);
    if (const User* u = findUser(param(req, "mobileid")))
        replyJson(res, profileJson(*u));
    else
        refuse(res, "unknown user");
}

// Empty both for another network and for a missing id, so callers test one value.
std::string Backend::Impl::facebookId(const Request& req)
{
    return param(req, "socialnetwork") == "fb" ? param(req, "socialid") : std::string();
}

void Backend::Impl::registerSocial(const Request& req, Response& res)
{
    std::lock_guard<std::mutex> lock(mu);
    std::string social = facebookId(req);
    if (social.empty()) {
        replyText(res, "Wrong parameters");
        return;
    }
    std::string id = param(req, "mobileid");
    if (!findUser(id)) {
        replyText(res, "Error");
        return;
    }
    // A second registration of the same social id replaces the earlier link.
    socialLinks[social] = id;
    replyText(res, "OK");
}

void Backend::Impl::retrieveSocial(const Request& req, Response& res)
{
    std::lock_guard<std::mutex> lock(mu);
    std::string social = facebookId(req);
    if (social.empty()) {
        replyText(res, "Wrong parameters");
        return;
    }
    auto it = socialLinks.find(social);
    // An unlinked id gets an empty body, not an error text.
    replyText(res, it == socialLinks.end() ? std::string() : it->second);
}

} // namespace tav::backend
