// web-serve and its folder: the headers a cross-origin isolated page needs and the MIME types on
// every file, nothing served from outside the folder, and the one line the program prints.
#include <gtest/gtest.h>

#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "StaticSite.h"
#include "World.h"

namespace {

namespace fs = std::filesystem;

// Tests the static site twice: mounted on an httplib server inside the test, and as the web-serve
// program in a child process. The WebServe fixture fills a temporary folder through Write(), which
// creates parent folders as needed, then installs the site and listens on a thread of its own
// until the destructor stops it. Tests fetch pages with Get() and compare status, body and
// headers. The program's test reads the address from the child's output, fetches a page there,
// ends the child and checks that it printed nothing else.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A page folder beside a secret file outside it, with symbolic links that point in and out.
class WebServe : public ::testing::Test {
protected:
    WebServe() {
        Write(page() / "index.html", "<!doctype html>");
        Write(page() / "tonkle.js", "var Module;");
        // The length is given because the text begins with a zero byte; without it the string
        // would end there and be empty.
        Write(page() / "tonkle.wasm", std::string("\0asm", 4));
        Write(page() / "tonkle.data", "packed");
        Write(page() / "tonkle.worker.js", "onmessage=0;");
        Write(page() / "sub" / "index.html", "<p>sub</p>");
        Write(page() / "Picture.PNG", "png");
        Write(page() / "notes.xyz", "?");
        Write(dir_.path() / "secret.txt", "the secret");
        fs::create_symlink(dir_.path() / "secret.txt", page() / "secret-link.txt");
        // Leads to the parent folder, so /outside/secret.txt leaves the page folder without a
        // single "..". Only following the link shows it.
        fs::create_symlink(dir_.path(), page() / "outside");
        fs::create_symlink(page() / "tonkle.js", page() / "inside-link.js");

        // Built here and not with the members, so that the folder and its links exist first.
        site_.emplace(page());
        site_->Install(server_);
        // Bound before the thread starts, so port_ is set before any test reads it.
        // listen_after_bind() blocks until the server is stopped, hence the thread.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() acts on a running server. Without this wait a very short test could call it too
        // early and then hang in join().
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~WebServe() override {
        // Must come before join(), since the thread ends only when listening does.
        server_.stop();
        thread_.join();
    }

    fs::path page() const { return dir_.path() / "page"; }
    httplib::Result Get(const std::string& path) {
        httplib::Client client("127.0.0.1", port_);
        return client.Get(path.c_str());
    }

    testing_support::TempDir dir_;
    std::optional<web_serve::StaticSite> site_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

TEST_F(WebServe, ServesEachFileWithItsTypeAndTheIsolationHeaders) {
    struct Case {
        std::string path;
        std::string type;
        std::string body;
    };
    // Beyond plain files, these cover a folder that answers with its index.html, an extension in
    // capitals, an unknown extension that falls back to application/octet-stream, a path with "."
    // and a doubled slash, and %2E decoded to a dot.
    const Case cases[] = {
        {"/", "text/html; charset=utf-8", "<!doctype html>"},
        {"/index.html", "text/html; charset=utf-8", "<!doctype html>"},
        {"/tonkle.js", "text/javascript", "var Module;"},
        {"/tonkle.worker.js", "text/javascript", "onmessage=0;"},
        {"/tonkle.wasm", "application/wasm", std::string("\0asm", 4)},
        {"/tonkle.data", "application/octet-stream", "packed"},
        {"/sub/", "text/html; charset=utf-8", "<p>sub</p>"},
        {"/Picture.PNG", "image/png", "png"},
        {"/notes.xyz", "application/octet-stream", "?"},
        {"/./sub//index.html", "text/html; charset=utf-8", "<p>sub</p>"},
        {"/inside-link.js", "text/javascript", "var Module;"},  // a link that stays inside
        {"/tonkle%2Ejs", "text/javascript", "var Module;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const httplib::Result result = Get(c.path);
        // The result is empty when no response came at all, so it is asserted before it is
        // dereferenced.
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->body, c.body);
        EXPECT_EQ(result->get_header_value("Content-Type"), c.type);
        EXPECT_EQ(result->get_header_value("Cross-Origin-Opener-Policy"), "same-origin");
        EXPECT_EQ(result->get_header_value("Cross-Origin-Embedder-Policy"), "require-corp");
        EXPECT_EQ(result->get_header_value("Cache-Control"), "no-cache");
    }
}

TEST_F(WebServe, ServesNothingFromOutsideTheFolder) {
    // secret.txt lies one level above the page folder, so each ".." form here, plain or
    // percent-encoded, would reach it if it were followed. The two link paths contain no dots at
    // all.
    const std::string paths[] = {
        "/../secret.txt",
        "/sub/../../secret.txt",
        "/%2e%2e/secret.txt",
        "/sub/%2E%2E/%2E%2E/secret.txt",
        "/..%2fsecret.txt",
        "/secret-link.txt",
        "/outside/secret.txt",
        "/missing.js",
        "/sub",  // a folder, not a file
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const httplib::Result result = Get(path);
        ASSERT_TRUE(result) << httplib::to_string(result.error());
        EXPECT_NE(result->status, 200);
        // The word is in the file's text and in its name, so an error page that repeats the
        // requested path fails as well.
        EXPECT_EQ(result->body.find("secret"), std::string::npos);
        EXPECT_EQ(result->get_header_value("Cross-Origin-Embedder-Policy"), "require-corp");
    }
    // Asked directly, the resolver names nothing there either.
    EXPECT_FALSE(site_->Resolve("/../secret.txt"));
    EXPECT_FALSE(site_->Resolve("/outside/secret.txt"));
    // The resolver returns the target with links followed, not the link's own path. The expected
    // path is made canonical too, as the temporary folder may itself lie behind a link.
    EXPECT_EQ(site_->Resolve("/inside-link.js"), fs::canonical(page() / "tonkle.js"));
}

TEST(WebServeProgram, PrintsOneLineWithTheAddressAndServesThere) {
    testing_support::TempDir dir;
    Write(dir.path() / "index.html", "<!doctype html>");
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        execl(TONKLE_WEB_SERVE, TONKLE_WEB_SERVE, "--port", "0", dir.str().c_str(), nullptr);
        // Reached only if execl fails. _exit ends the child without running the exit handlers it
        // inherited from the test program.
        _exit(127);
    }
    // The parent's copy of the write end must be closed, or reading to the end of the pipe below
    // would wait forever.
    close(out[1]);
    FILE* stream = fdopen(out[0], "r");
    char line[256] = {};
    // Waits until the child has printed its line. If the child ends without one, this returns null
    // instead of blocking.
    ASSERT_NE(std::fgets(line, sizeof line, stream), nullptr);
    std::smatch match;
    // The match holds positions inside this string, so it must live until the port is taken from
    // match[1].
    const std::string first = line;
    ASSERT_TRUE(
        std::regex_match(first, match, std::regex(R"(Tonkle is served at http://127\.0\.0\.1:(\d+)/\n)")))
        << first;
    httplib::Client client("127.0.0.1", std::stoi(match[1]));
    const httplib::Result result = client.Get("/");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, "<!doctype html>");

    kill(pid, SIGTERM);
    int status = 0;
    // After the child has ended, its end of the pipe is closed, so the loop below drains what is
    // left and then meets EOF.
    waitpid(pid, &status, 0);
    std::string rest;
    for (int c; (c = std::fgetc(stream)) != EOF;)
        rest += static_cast<char>(c);
    std::fclose(stream);
    EXPECT_EQ(rest, "");  // nothing more than the one line
}

}  // namespace
