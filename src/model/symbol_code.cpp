/*
 * Converts the PTT codes and the read password between text and the one-byte-per-symbol codes
 * stored in the image, and counts a PTT code's trailing number up. Each kind has one symbol
 * mapping used in both directions. Encode turns text into a fixed array padded with 0xFF. The
 * ToText functions read codes until the first one outside the kind's range, so the padding ends
 * the text.
 */
#include "model/symbol_code.h"

#include <limits>

namespace {

int PttCodeOf(char c)
{
    // Digits give 0-9 and A-D in either case give 10-13; anything else gives -1.
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'D')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'd')
        return c - 'a' + 10;
    return -1;
}

int PasswordCodeOf(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    // Lower-case letters follow upper case and give 36-61, so the case of a password is kept.
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 36;
    return -1;
}

template <std::size_t N>
std::array<std::uint8_t, N> Encode(std::string_view text, int (*codeOf)(char))
{
    std::array<std::uint8_t, N> bytes;
    bytes.fill(0xFF);
    // Encoding stops after N symbols or at the first unknown character, and the rest stays 0xFF:
    // "12#4" gives 01 02 followed by 0xFF bytes.
    for (std::size_t i = 0; i < N && i < text.size(); ++i) {
        const int code = codeOf(text[i]);
        if (code < 0)
            break;
        bytes[i] = static_cast<std::uint8_t>(code);
    }
    return bytes;
}

} // namespace

PttCodeBytes PttCodeFromText(std::string_view text)
{
    return Encode<15>(text, PttCodeOf);
}

std::string PttCodeToText(const std::uint8_t* codes, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count && codes[i] <= 13; ++i)
        text += codes[i] < 10 ? static_cast<char>('0' + codes[i]) : static_cast<char>('A' + codes[i] - 10);
    return text;
}

std::optional<std::string> CountPttCode(std::string_view text, std::uint64_t steps)
{
    constexpr std::size_t kMaxLength = 15;
    if (text.empty() || text.size() > kMaxLength)
        return std::nullopt;
    std::string code;
    for (char c : text) {
        const int value = PttCodeOf(c);
        if (value < 0)
            return std::nullopt;
        // Rewriting each symbol from its code turns the result to upper case: "a09" becomes "A09".
        code += value < 10 ? static_cast<char>('0' + value) : static_cast<char>('A' + value - 10);
    }
    std::size_t digitsAt = code.size();
    while (digitsAt > 0 && code[digitsAt - 1] >= '0' && code[digitsAt - 1] <= '9')
        --digitsAt;
    // width counts the trailing digits; a code ending in a letter has no number to count.
    const std::size_t width = code.size() - digitsAt;
    if (width == 0)
        return std::nullopt;
    // Fifteen digits at most: the number fits 64 bits with room for steps.
    std::uint64_t number = 0;
    for (std::size_t i = digitsAt; i < code.size(); ++i)
        number = number * 10 + static_cast<std::uint64_t>(code[i] - '0');
    if (steps > std::numeric_limits<std::uint64_t>::max() / 2)
        return std::nullopt;
    std::string digits = std::to_string(number + steps);
    // Zero padding keeps the digit width: "A0099" with steps 2 gives 99 + 2 = 101, padded to
    // "A0101". A carry such as "99" + 1 gives "100", which is refused only when the code would
    // exceed fifteen symbols.
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    if (digitsAt + digits.size() > kMaxLength)
        return std::nullopt;
    return code.substr(0, digitsAt) + digits;
}

PasswordBytes PasswordFromText(std::string_view text)
{
    return Encode<6>(text, PasswordCodeOf);
}

std::string PasswordToText(const std::uint8_t* codes, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count && codes[i] <= 61; ++i) {
        const int code = codes[i];
        if (code < 10)
            text += static_cast<char>('0' + code);
        else if (code < 36)
            text += static_cast<char>('A' + code - 10);
        else
            text += static_cast<char>('a' + code - 36);
    }
    return text;
}
