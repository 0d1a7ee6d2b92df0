/*
 * Starts a backend inside the test process, talks to it over loopback HTTP and reads the returned
 * report page and request log as plain text. An account is created first, and the test then
 * computes the salted SHA-1 of its id, which the page has to match. The last test starts no
 * server: it parses a command line and compares the salt from a settings file with the one from
 * the environment.
 */
#include "tools/sample-backend/Backend.h"
#include "tools/sample-backend/Fixtures.h"

#include "platform/text/Encoding.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

using tav::backend::Backend;
using tav::backend::Json;
using tav::backend::Options;

namespace {

const char* kKey = "help-desk-test-device-key";
const char* kSalt = "pepper-and-salt-18";

struct Server {
    explicit Server(std::string salt, std::string logPath = "")
    {
        Options o;
        o.logPath = std::move(logPath);
        o.deviceAccountKey = kKey;
        o.reportSalt = std::move(salt);
        backend = std::make_unique<Backend>(o);
        EXPECT_TRUE(backend->start());
    }
    httplib::Client client() const
    {
        httplib::Client c("127.0.0.1", backend->port());
        c.set_connection_timeout(2);
        c.set_read_timeout(5);
        return c;
    }
    std::string createAccount() const
    {
        auto r = client().Post("/api/user/createdeviceaccount", std::string("email=desk%40x&sk=") + kKey,
                               "application/x-www-form-urlencoded");
        // Parsing runs with exceptions off, so a failed request or a body that is not JSON ends as
        // an empty id, which the callers' size checks then report.
        Json j = r ? Json::parse(r->body, nullptr, false) : Json();
        return j.is_object() ? j.value("mobileid", "") : "";
    }
    std::string page(const std::string& hashedId) const
    {
        // The hash goes into the query unencoded, which works because it is plain hex.
        auto r = client().Get(("/zendesk/app_report?username=&email=&hashedId=" + hashedId).c_str());
        EXPECT_TRUE(r);
        return r ? r->body : "";
    }
    std::unique_ptr<Backend> backend;
};

TEST(HelpDeskTest, ReportKeyIsRecognisedWithTheSharedSalt)
{
    Server s(kSalt);
    std::string id = s.createAccount();
    ASSERT_EQ(id.size(), 32u);
    EXPECT_NE(s.page(tav::text::sha1Hex(id + kSalt)).find("<th>account</th><td>recognised</td>"), std::string::npos);
    // The same id hashed with another salt, or with none, has to be refused; this shows that the
    // salt takes part in the match.
    EXPECT_NE(s.page(tav::text::sha1Hex(id + "another-salt-18ch")).find("<td>not recognised</td>"),
              std::string::npos);
    EXPECT_NE(s.page(tav::text::sha1Hex(id)).find("<td>not recognised</td>"), std::string::npos);
}

TEST(HelpDeskTest, WithoutASaltNoAccountIsTold)
{
    Server s("");
    std::string id = s.createAccount();
    ASSERT_FALSE(id.empty());
    std::string body = s.page(tav::text::sha1Hex(id + kSalt));
    EXPECT_NE(body.find("<th>hashedId</th>"), std::string::npos);
    // Without a salt the whole row is missing, rather than saying "not recognised".
    EXPECT_EQ(body.find("<th>account</th>"), std::string::npos);
}

TEST(HelpDeskTest, RequestLogLeavesOutWhoSentTheReport)
{
    auto log = (std::filesystem::temp_directory_path() / ("tavrin-helpdesk-" + std::to_string(getpid()) + ".log"))
                   .string();
    std::filesystem::remove(log);
    {
        // The inner scope destroys the server before the log is opened for reading.
        Server s(kSalt, log);
        auto r = s.client().Get("/zendesk/app_report?username=Zo%C3%AB&email=zoe%40example.org&currentScene=scene1");
        ASSERT_TRUE(r);
        EXPECT_NE(r->body.find("zoe@example.org"), std::string::npos);  // the page itself shows them to the user
    }
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("/zendesk/app_report"), std::string::npos);
    EXPECT_NE(text.find("scene1"), std::string::npos);
    EXPECT_EQ(text.find("zoe"), std::string::npos) << text;
    // Both the decoded name and its percent-encoded form begin with these two letters, so one
    // search covers either spelling.
    EXPECT_EQ(text.find("Zo"), std::string::npos) << text;
    std::filesystem::remove(log);
}

TEST(HelpDeskTest, SaltFromTheSettingsFileOrTheEnvironment)
{
    auto path = (std::filesystem::temp_directory_path() /
                 ("tavrin-helpdesk-settings-" + std::to_string(getpid()) + ".txt"))
                    .string();
    std::ofstream(path) << "report_salt = salt-from-the-file\n";
    std::string error;
    const char* argv[] = {"sample-backend", "--settings", path.c_str()};
    // A value inherited from the calling shell would hide the one in the file.
    unsetenv("TAVRIN_REPORT_SALT");
    {
        Options o;
        ASSERT_TRUE(tav::backend::parseCommandLine(3, const_cast<char**>(argv), o, error)) << error;
        EXPECT_EQ(o.reportSalt, "salt-from-the-file");
    }
    // The file is still in place here, so this shows the environment winning over it.
    setenv("TAVRIN_REPORT_SALT", "salt-from-the-env!", 1);
    {
        Options o;
        ASSERT_TRUE(tav::backend::parseCommandLine(3, const_cast<char**>(argv), o, error)) << error;
        EXPECT_EQ(o.reportSalt, "salt-from-the-env!");
    }
    unsetenv("TAVRIN_REPORT_SALT");
    std::filesystem::remove(path);
}

} // namespace
