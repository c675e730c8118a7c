// Checks the browser build's library prefix under node: links every library the game links, built
// with emcc, and uses each for real. Prints "aes-256-ecb <hex>" (the EVP encryption of the message
// below, for comparison with the native openssl tool) and "prefix ok" when every check passed.
//   prefix_check <font.ttf> <scratch.sqlite>      (run with -sNODERAWFS: the paths are the host's)
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Decides both the final message and the exit code.
int failures = 0;

// Reports a failure and carries on, so one run can list several broken libraries. Callers that
// need the checked value must still guard against it themselves.
void Check(bool ok, const std::string& what) {
    if (ok) return;
    std::printf("FAILED: %s\n", what.c_str());
    ++failures;
}

std::string Hex(const unsigned char* bytes, int size) {
    std::string text;
    // Two hex digits and the terminator snprintf writes.
    char digits[3];
    for (int i = 0; i < size; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        text += digits;
    }
    return text;
}

// Encrypts in one go and returns exactly the bytes produced, or an empty vector on failure. With
// pad off, size must be a multiple of 16, or the final step fails.
std::vector<unsigned char> Aes256Ecb(const unsigned char* key, const unsigned char* data, int size,
                                     bool pad) {
    // Padding adds between 1 and 16 bytes, so one extra block is always enough room.
    std::vector<unsigned char> out(size + 16);
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int written = 0, last = 0;
    // The chain stops at the first call that fails. The final step writes behind what the update
    // produced, hence the offset by written.
    const bool ok = EVP_EncryptInit_ex(context, EVP_aes_256_ecb(), nullptr, key, nullptr) == 1 &&
                    EVP_CIPHER_CTX_set_padding(context, pad ? 1 : 0) == 1 &&
                    EVP_EncryptUpdate(context, out.data(), &written, data, size) == 1 &&
                    EVP_EncryptFinal_ex(context, out.data() + written, &last) == 1;
    EVP_CIPHER_CTX_free(context);
    Check(ok, "EVP AES-256-ECB");
    out.resize(ok ? written + last : 0);
    return out;
}

void CheckCrypto() {
    // FIPS-197 appendix C.3.
    unsigned char key[32], block[16];
    // The key counts from 00 to 1f and the block runs 00, 11, 22 up to ff; 15 * 0x11 is 255, so
    // nothing is cut off by the cast.
    for (int i = 0; i < 32; ++i)
        key[i] = static_cast<unsigned char>(i);
    for (int i = 0; i < 16; ++i)
        block[i] = static_cast<unsigned char>(i * 0x11);
    // Padding is off because the expected value is a single block; with it, a full block of
    // padding would follow.
    const std::vector<unsigned char> known = Aes256Ecb(key, block, 16, false);
    Check(Hex(known.data(), static_cast<int>(known.size())) == "8ea2b7ca516745bfeafc49904b496089",
          "AES-256 of the FIPS-197 vector");

    // The message has 70 bytes, so padding brings it to 80 and the printed line carries 160 hex
    // digits. A native run has to use the same key, the bytes 00 to 1f.
    const char* message = "Tonkle keeps the player's data sealed, byte for byte alike everywhere.";
    const std::vector<unsigned char> sealed = Aes256Ecb(key, reinterpret_cast<const unsigned char*>(message),
                                                        static_cast<int>(std::strlen(message)), true);
    std::printf("aes-256-ecb %s\n", Hex(sealed.data(), static_cast<int>(sealed.size())).c_str());
}

void CheckSqlite(const char* path) {
    // A file left by an earlier run would already hold the table and make the CREATE fail.
    std::remove(path);
    sqlite3* db = nullptr;
    Check(sqlite3_open(path, &db) == SQLITE_OK, "sqlite3_open for writing");
    Check(sqlite3_exec(db,
                       "CREATE TABLE prefs(key TEXT PRIMARY KEY, value BLOB);"
                       "INSERT INTO prefs VALUES('level', x'00ff10'), ('name', 'Tonkle');",
                       nullptr, nullptr, nullptr) == SQLITE_OK,
          "sqlite3 create and insert");
    sqlite3_close(db);

    // Opened afresh and read-only, so the rows have to come from the file and not from the first
    // connection.
    db = nullptr;
    Check(sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK, "sqlite3_open again");
    sqlite3_stmt* statement = nullptr;
    // hex() turns the blob and the text into comparable strings, and the zero byte in the blob
    // survives. Ordering by key puts level before name, which fixes the order of the expected
    // rows.
    Check(sqlite3_prepare_v2(db, "SELECT hex(value) FROM prefs ORDER BY key", -1, &statement, nullptr) ==
              SQLITE_OK,
          "sqlite3 select");
    std::string rows;
    // The statement stays null if preparing it failed; rows is then empty and the comparison below
    // reports it.
    while (statement && sqlite3_step(statement) == SQLITE_ROW)
        rows += std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) + ";";
    // The statement is finalized first, because sqlite3_close refuses to close a connection that
    // still has one open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    Check(rows == "00FF10;546F6E6B6C65;", "sqlite3 round trip through the file, got " + rows);
    std::remove(path);
}

void CheckZlib() {
    const std::string text(4000, 'm');
    std::vector<unsigned char> packed(compressBound(text.size()));
    // Passed in as the buffer's capacity and set by compress to the length actually used. 4000
    // equal letters must shrink to under 100 bytes, so a plain copy would not pass.
    uLongf packedSize = packed.size();
    Check(compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()), text.size()) ==
                  Z_OK &&
              packedSize < 100,
          "zlib compress");
    // The zlib stream does not tell its unpacked size, so the buffer is sized from the original
    // text.
    std::string unpacked(text.size(), '\0');
    uLongf unpackedSize = unpacked.size();
    Check(uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &unpackedSize, packed.data(), packedSize) ==
                  Z_OK &&
              unpacked == text,
          "zlib round trip");
}

// Steps by pitch, because a row may be longer than its pixels. It assumes 4 bytes per pixel, so
// callers convert to RGBA32 first.
Uint32 PixelAt(SDL_Surface* surface, int x, int y) {
    return *reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 4);
}

void CheckImage() {
    // A 2x1 PNG: opaque red, then blue at half opacity.
    static const unsigned char png[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
        0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
        0xcf, 0xc0, 0x00, 0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03, 0x7e, 0x77, 0xe9, 0x7f, 0x97, 0x00,
        0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    // IMG_Init returns the formats it has ready as bits, so the PNG bit is tested rather than the
    // whole value.
    Check(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, "IMG_Init(PNG)");
    SDL_Surface* loaded = IMG_LoadPNG_RW(SDL_RWFromConstMem(png, sizeof png));
    Check(loaded != nullptr, std::string("IMG_LoadPNG_RW: ") + SDL_GetError());
    if (!loaded) return;
    // The loader picks the surface format itself; converting gives PixelAt the layout it needs.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    Uint8 r, g, b, a;
    SDL_GetRGBA(PixelAt(rgba, 0, 0), rgba->format, &r, &g, &b, &a);
    Check(r == 255 && g == 0 && b == 0 && a == 255, "the PNG's first pixel is opaque red");
    SDL_GetRGBA(PixelAt(rgba, 1, 0), rgba->format, &r, &g, &b, &a);
    Check(r == 0 && g == 0 && b == 255 && a == 128, "the PNG's second pixel is half-transparent blue");
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    IMG_Quit();
}

void CheckText(const char* fontPath) {
    Check(TTF_Init() == 0, "TTF_Init");
    TTF_Font* font = TTF_OpenFont(fontPath, 32);
    Check(font != nullptr, std::string("TTF_OpenFont: ") + SDL_GetError());
    if (!font) return;
    SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Tonkle", SDL_Color{255, 255, 255, 255});
    // The bounds are loose on purpose of portability: glyph sizes depend on the font given on the
    // command line.
    Check(text != nullptr && text->w > 60 && text->h >= 32, "TTF_RenderUTF8_Blended draws a line of text");
    int inked = 0;
    if (text) {
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(text, SDL_PIXELFORMAT_RGBA32, 0);
        for (int y = 0; y < rgba->h; ++y)
            for (int x = 0; x < rgba->w; ++x) {
                Uint8 r, g, b, a;
                SDL_GetRGBA(PixelAt(rgba, x, y), rgba->format, &r, &g, &b, &a);
                // Blended text is the same white everywhere and keeps its shape in the alpha
                // channel, so a pixel counts as inked when it is more than half covered.
                inked += a > 128;
            }
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(text);
    }
    // Catches a surface of the right size with nothing drawn on it.
    Check(inked > 100, "the text has inked pixels (" + std::to_string(inked) + ")");
    // Fonts must be closed before TTF_Quit shuts the library down.
    TTF_CloseFont(font);
    TTF_Quit();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::printf("usage: prefix_check <font.ttf> <scratch.sqlite>\n");
        // Wrong usage exits with 2, which keeps it apart from a failed check, which exits with 1.
        return 2;
    }
    SDL_version linked;
    SDL_GetVersion(&linked);
    Check(linked.major == 2, "SDL 2");
    // The timer starts its thread from the pool (-sPTHREAD_POOL_SIZE), which SDL_Quit joins.
    Check(SDL_Init(SDL_INIT_TIMER) == 0, std::string("SDL_Init: ") + SDL_GetError());
    CheckCrypto();
    CheckSqlite(argv[2]);
    CheckZlib();
    CheckImage();
    CheckText(argv[1]);
    SDL_Quit();
    if (failures == 0) std::printf("prefix ok\n");
    return failures == 0 ? 0 : 1;
}
