#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace updater {

inline constexpr std::string_view kStandardAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Key and value texts (UTF-8 here, GBK on the wire), in wire order.
using PairList = std::vector<std::pair<std::string, std::string>>;

// Byte strings are std::string throughout: the codec works on bytes, not on text.

// The pairs as a PHP-serialised array of strings, in GBK bytes. A value holding a
// double-byte character or more than one control character goes percent-encoded.
std::string PhpSerialize(const PairList& pairs);

// RFC 4648 Base64 over `alphabet`, or over the standard one when `use_alphabet` is false.
std::string Base64Encode(std::string_view data, std::string_view alphabet, bool use_alphabet);
std::string Base64Decode(std::string_view text, std::string_view alphabet, bool use_alphabet);
// Standard alphabet; a length that is 0 or not a multiple of 4 gives nothing; every "=" fill
// gives a zero byte.
std::string Base64DecodeText(std::string_view text);

// Lower-case hex MD5 of the bytes.
std::string Md5Hex(std::string_view bytes);

// XOR with the hex MD5 of the key, repeated; its own inverse.
std::string XorWithKeyDigest(std::string_view data, std::string_view key);

// The inner cipher: a random-keyed XOR layer, the key digest, standard Base64. `random`
// (0 to 32000) picks the random key; the first form draws it.
std::string ServiceEncrypt(std::string_view text, std::string_view key);
std::string ServiceEncrypt(std::string_view text, std::string_view key, int random);
std::string ServiceDecrypt(std::string_view text, std::string_view key);

// The request payload of one action, in the service alphabet.
std::string BuildServiceRequest(std::string_view action, const PairList& pairs,
                                std::string_view game_id, std::string_view key,
                                std::string_view alphabet);
std::string BuildServiceRequest(std::string_view action, const PairList& pairs,
                                std::string_view game_id, std::string_view key,
                                std::string_view alphabet, int random);

// The bytes up to the first zero byte: how the reply's members are read as texts.
std::string UpToZero(std::string_view bytes);

}  // namespace updater
