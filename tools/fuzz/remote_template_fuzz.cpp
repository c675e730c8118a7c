// Feeds arbitrary bytes to the remote-config simulator's readers of outside text: the template a
// server or file answers and the template source a person sets. Either may refuse with an error
// text; a refusal must say why, an acceptance must hold only what the rules allow, and anything
// else (an exception, a sanitizer report) is a finding.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/firebase/sim/RemoteTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const platform::sim::ParsedTemplate parsed = platform::sim::ParseTemplate(text);
    if (parsed.error.empty()) {
        for (const auto& [key, value] : parsed.values)
            if (key.empty() || key.size() > 256) std::abort();
    } else if (!parsed.values.empty()) {
        std::abort();
    }

    const platform::sim::ParsedSource source = platform::sim::ParseTemplateSource(text);
    if (source.source.has_value() == !source.error.empty()) std::abort();
    if (source.source && source.source->kind == platform::sim::TemplateSource::Kind::Http) {
        const platform::sim::TemplateSource& http = *source.source;
        if (http.host.empty() || http.port < 1 || http.port > 65535 || !http.target.starts_with('/'))
            std::abort();
        for (char c : http.target)
            if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) std::abort();
    }
    return 0;
}
