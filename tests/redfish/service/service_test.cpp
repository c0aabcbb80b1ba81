// Dispatching, authorising and completing; what the handlers themselves do is tested beside this.
#include "redfish/service/service.h"

#include "redfish/model/addresses.h"
#include "tests/redfish/service/handlers_fixture.h"

#include <filesystem>

namespace {

using redfish::Method;
using redfish::Request;
using redfish::Response;
using redfish::model::kAccounts;
using redfish::model::kEventStream;
using redfish::model::kRoles;
using redfish::model::kServiceRoot;
using redfish::model::kWebGui;

class TheService : public test::HandlersFixture {
protected:
    TheService() {
        std::filesystem::create_directory(folder.path() / "web");
        test::writeFile(folder.path() / "web" / "index.html", "<html>");
    }

    // The response to a request as it comes from the server.
    Response handle(Method method, std::string_view path, Request request = {}) {
        request.method = method;
        request.path = path;
        std::optional<Response> response;
        service.handle(request, [&response](Response given) { response = std::move(given); });
        if (!response) {
            loop.runOne();
        }
        EXPECT_TRUE(response) << path;
        return response.value_or(Response{});
    }
    Response handleAs(const std::string& user, Method method, std::string_view path,
                      Request request = {}) {
        const auto session = signIn(user);
        request.token = session.token;
        Response response = handle(method, path, request);
        sessions.end(session.id);
        return response;
    }
    Response get(std::string_view path, const Request& request = {}) {
        return handleAs("admin", Method::get, path, request);
    }

    redfish::EventHub hub{{}, [](const redfish::EventHub::Listener&) { return true; }};
    redfish::Reading reading{
        .body = redfish::makeText(R"({"Theme":"light"})"), .entityTag = "\"tag\"", .problems = {}};
    redfish::Service service{
        {.accounts = accounts,
         .sessions = sessions,
         .authenticator = authenticator,
         .hashing = checks,
         .webGui = {
             .read = [this](const redfish::Gateway::Read& done) { done(reading); },
             .change =
                 [this](const client::SettingValues&, const std::string&, const std::string&,
                        const redfish::Gateway::Changed& done) {
                     done({.isAnythingChanged = true, .problems = {}, .reading = reading});
                 },
             .act = [](const std::string&, const redfish::Gateway::Done& done) { done({}); }},
         .events = hub,
         .post = loop.post()},
        {.uuid = {}, .version = "1.2.3", .web = folder.path() / "web"}};
};

TEST_F(TheService, FindsTheHandlerWithAndWithoutASlashAtTheEnd) {
    for (const std::string path :
         {"/redfish/v1", "/redfish/v1/", "/redfish", "/redfish/", "/redfish/v1/Managers/"}) {
        EXPECT_EQ(get(path).status, 200U) << path;
    }
    EXPECT_EQ(test::jsonOf(get("/redfish/v1"))["@odata.id"], kServiceRoot);
    EXPECT_EQ(get("/redfish/v1//").status, 200U) << "the service root ends with a slash itself";
    EXPECT_EQ(get("/redfish/v1/Managers//").status, 404U);
}

TEST_F(TheService, KnowsNothingElsewhere) {
    for (const std::string path : {"/redfish/v2", "/redfishy", "/none.html"}) {
        const Response response = get(path);
        EXPECT_EQ(response.status, 404U) << path;
        EXPECT_EQ(test::messageOf(response), "ResourceMissingAtURI");
    }
}

TEST_F(TheService, SaysWhichMethodsAPathTakes) {
    const Response response = handleAs("admin", Method::remove, kWebGui);
    EXPECT_EQ(response.status, 405U);
    EXPECT_EQ(test::headerOf(response, "Allow"), "GET, HEAD, PATCH");
    EXPECT_EQ(test::headerOf(get(kWebGui), "Allow"), "GET, HEAD, PATCH");
    EXPECT_EQ(test::headerOf(get(kAccounts), "Allow"), "GET, HEAD, POST");
}

TEST_F(TheService, AsksWhoSendsTheRequest) {
    const Response stranger = handle(Method::get, kWebGui);
    EXPECT_EQ(stranger.status, 401U);
    EXPECT_NE(test::headerOf(stranger, "WWW-Authenticate"), "");
    EXPECT_EQ(handle(Method::get, kServiceRoot).status, 200U) << "open to everyone";
    Request basic;
    basic.authorization = "Basic bG9va2VyOnJpZ2h0LXBhc3N3b3Jk"; // looker:right-password
    EXPECT_EQ(handle(Method::get, kWebGui, basic).status, 200U);
}

TEST_F(TheService, AsksWhetherTheRoleSuffices) {
    Request request;
    request.body = R"({"Theme":"dark"})";
    request.contentType = "application/json";
    EXPECT_EQ(handleAs("looker", Method::get, kWebGui).status, 200U);
    const Response refused = handleAs("looker", Method::patch, kWebGui, request);
    EXPECT_EQ(refused.status, 403U);
    EXPECT_EQ(test::messageOf(refused), "InsufficientPrivilege");
    EXPECT_EQ(handleAs("worker", Method::patch, kWebGui, request).status, 200U);
}

TEST_F(TheService, TakesJsonBodiesOnly) {
    Request request;
    request.body = R"({"Theme":"dark"})";
    request.contentType = "text/plain";
    EXPECT_EQ(handleAs("worker", Method::patch, kWebGui, request).status, 415U);
}

TEST_F(TheService, RefusesAnotherVersionOfOdata) {
    Request request;
    request.odataVersion = "3.0";
    EXPECT_EQ(get(kServiceRoot, request).status, 412U);
    request.odataVersion = "4.0";
    EXPECT_EQ(get(kServiceRoot, request).status, 200U);
}

TEST_F(TheService, MarksItsResponsesAsRedfish) {
    for (const std::string_view path : {kServiceRoot, std::string_view("/redfish/none")}) {
        const Response response = get(path);
        EXPECT_EQ(test::headerOf(response, "OData-Version"), "4.0") << path;
        EXPECT_EQ(test::headerOf(response, "Cache-Control"), "no-cache") << path;
    }
    EXPECT_EQ(test::headerOf(get("/"), "OData-Version"), "");
}

TEST_F(TheService, SendsNothingThatTheClientHas) {
    Request request;
    request.ifNoneMatch = "\"tag\"";
    const Response response = get(kWebGui, request);
    EXPECT_EQ(response.status, 304U);
    EXPECT_EQ(response.body, nullptr);
    EXPECT_EQ(test::headerOf(response, "ETag"), "\"tag\"");
    request.ifNoneMatch = "\"old\"";
    EXPECT_EQ(get(kWebGui, request).status, 200U);
}

TEST_F(TheService, SendsNoTypeThatTheClientRefuses) {
    Request request;
    request.accept = "text/html";
    const Response response = get(kWebGui, request);
    EXPECT_EQ(response.status, 406U);
    EXPECT_EQ(test::messageOf(response), "NotAcceptable");
    EXPECT_EQ(get("/", request).status, 200U) << "the page is HTML";
}

TEST_F(TheService, ReadsTheQueryForAllButTheStream) {
    Request request;
    request.query = "$skip=1";
    EXPECT_EQ(get(kAccounts, request).status, 501U);
    request.query = "a=%zz";
    EXPECT_EQ(get(kAccounts, request).status, 400U);
    request.query = "$filter=EventType%20eq%20Alert";
    EXPECT_NE(get(kEventStream, request).feed, nullptr);
}

TEST_F(TheService, ExpandsLinksAsTheCallerMaySeeThem) {
    Request request;
    request.query = "$expand=.";
    const redfish::model::Json roles = test::jsonOf(get(kRoles, request));
    EXPECT_EQ(roles["Members"][0]["RoleId"], "Administrator");
    EXPECT_EQ(test::jsonOf(get(kAccounts, request))["Members"].size(), 3U);
    const redfish::model::Json own =
        test::jsonOf(handleAs("looker", Method::get, kAccounts, request));
    ASSERT_EQ(own["Members"].size(), 1U);
    EXPECT_EQ(own["Members"][0]["UserName"], "looker");
}

TEST_F(TheService, TagsAnExpandedDocumentByItsOwnBytes) {
    Request request;
    request.query = "$expand=.";
    const std::string before = test::headerOf(get(kAccounts, request), "ETag");
    EXPECT_NE(before, test::headerOf(get(kAccounts), "ETag"));
    redfish::Account account = *accounts.find("looker");
    account.isEnabled = false;
    accounts.put(account);
    EXPECT_NE(test::headerOf(get(kAccounts, request), "ETag"), before);
}

TEST_F(TheService, ServesTheFilesOfThePageToEveryone) {
    EXPECT_EQ(test::bodyOf(handle(Method::get, "/")), "<html>");
    EXPECT_EQ(handle(Method::head, "/index.html").status, 200U);
    EXPECT_EQ(handle(Method::post, "/").status, 404U);
}

} // namespace
