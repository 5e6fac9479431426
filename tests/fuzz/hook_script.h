// The fuzz input format: a script of hook calls and host answers.
//
// An input is a sequence of steps. Each step starts with one byte whose
// value modulo kStepCount selects the step; its operands follow. Operands are
// read by ScriptReader, which answers zeros once the input is used up, so
// every byte string is a valid script. ScriptWriter writes the same format;
// the seed writer uses it to build the committed corpus.
//
// Values are encoded as one selector byte: a selector below the size of the
// value's table picks a value of interest from it (0, NaN, the infinities,
// the limits, the thresholds the plug-in compares with); any other selector
// is followed by the value's raw bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "thermix/tags.h"

namespace thermix::fuzz {

enum class Step : std::uint8_t {
    kFrame,               // float frameStep
    kEvent,               // int first, tag owner, tag control, tag kind, tag item
    kKeyPress,            // int first, int second
    kFleetReset,          //
    kResetMessages,       //
    kCreateObject,        // tag category, tag type
    kDestroyObject,       // byte: which plug-in object (past the last: null)
    kRegisterKeys,        //
    kCreateMenus,         //
    kReinit,              // int reference number, int registration value
    kAnswer,              // byte: which Answer, then its operands
    kDestroyObjectTwice,  // byte: which plug-in object; OnDestroyObject twice before the host frees it
    kReload,              // the library unloads and loads again: DLLInitPrivate and DLLInit anew
    kCount
};
inline constexpr std::uint8_t kStepCount = static_cast<std::uint8_t>(Step::kCount);

// What the host answers from now on. Operands per answer are listed; an
// "output mode" byte chooses, modulo the number of modes, how the host
// fills the service's output.
enum class Answer : std::uint8_t {
    kUserPosition,        // mode (write, leave), 3 doubles
    kUserAttitude,        // mode (write, leave), 3 doubles
    kUserStatus,          // mode (write, leave), int
    kUserSizeFactor,      // mode (write, leave), float
    kUserTypeName,        // text
    kObjectPosition,      // mode (track, constant, leave), 3 doubles
    kObjectAttitude,      // mode (track, constant, leave), 3 doubles
    kHeightAboveGround,   // mode (computed, constant, leave), float
    kGroundElevation,     // double
    kAirport,             // byte found (odd), int extra, byte runway count, runways
    kFlightAngle,         // mode (write, leave), int
    kWrap,                // mode (into [0, 2 pi), identity, constant), double
    kDistanceBetween,     // mode (computed, constant), double
    kNamedDistance,       // mode (computed, constant, leave), float
    kAttitudeToward,      // mode (computed, constant), 3 doubles
    kTimeOfDay,           // int hours, int minutes, int seconds, int step per query
    kCalendarTime,        // long seconds, int step per call
    kCreationFailures,    // byte: bit i set, model file i + 1 cannot be created; bit 3 any other
    kPopupSelection,      // text
    kKeyBinding,          // byte command (even 'atch', odd 'dtch'), mode (write, leave), int, int
    kWindow,              // mode (tracked, never open, always open, destroy it now)
    kAllocationFailures,  // byte: bit 0 the roster's calloc, bit 1 the pilots' realloc, bit 2
                          // NewPluginObject, bit 3 AllocHostBlock answer null from now on
    kRunwayLoop,          // mode (the list ends, the last runway leads back to the first,
                          // the runways repeat to kLongRunwayList records)
    kCount
};
inline constexpr std::uint8_t kAnswerCount = static_cast<std::uint8_t>(Answer::kCount);

// A runway as the airport answer encodes it: int kind, float first heading,
// 3 doubles first end, float second heading, 3 doubles second end.
inline constexpr std::size_t kMaxRunways = 16;
inline constexpr std::size_t kLongRunwayList = 5000;

// Texts (type names, popup selections): a selector byte picks one of
// TextTable(); the last entry reads a length byte (at most 32) and that many
// raw bytes, written without a terminator when they fill all 32.
enum class TextChoice : std::uint8_t {
    kTowAircraft,   // "ZI-19-REV"
    kOneGlider,     // "- 1 glider "
    kTwoGliders,    // "- 2 gliders"
    kThreeGliders,  // "- 3 gliders"
    kNoGliders,     // "-NO gliders"
    kOneGliderCut,  // "- 1 glider" without its blank
    kEmpty,         // ""
    kLongest,       // 31 characters and the terminator
    kUnterminated,  // 32 characters, no terminator
    kLeave,         // the output is left unwritten
    kRaw,           // length byte and raw bytes
    kCount
};
inline constexpr std::uint8_t kTextChoiceCount = static_cast<std::uint8_t>(TextChoice::kCount);
inline constexpr std::size_t kHostTextSize = 32;

inline const std::array<float, 24>& FloatTable() {
    // clang-format off
    static const std::array<float, 24> table = {
        1.0f / 60.0f, 0.0f, -0.0f, -1.0f / 60.0f, 1.0f, -1.0f, 0.5f, 10.0f, 100.0f, 950.0f, 10000.0f, 1e30f,
        -1e30f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min(), 3.1f, -3.1f, 3.2f,
        2.0f * std::numbers::pi_v<float>, 4.0f};
    // clang-format on
    return table;
}

inline const std::array<double, 26>& DoubleTable() {
    // clang-format off
    static const std::array<double, 26> table = {
        0.0, -0.0, 1.0, -1.0, 2.5, 10.0, 10.5, 100.0, 500.0, 949.0, 951.0, 1000.0, 1e6, -1e6, 1e300, -1e300,
        std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min(), std::numbers::pi,
        -std::numbers::pi, 2.0 * std::numbers::pi, 7.0};
    // clang-format on
    return table;
}

inline const std::array<std::int32_t, 14>& IntTable() {
    // clang-format off
    static const std::array<std::int32_t, 14> table = {
        0, 1, 2, 3, -1, 14, 12, 23, 59, 60, 3600, 90, std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max()};
    // clang-format on
    return table;
}

inline const std::array<std::int64_t, 6>& LongTable() {
    // clang-format off
    static const std::array<std::int64_t, 6> table = {
        1'000'000'000, 1'000'000'001, 0, -1, std::numeric_limits<std::int64_t>::max(),
        std::numeric_limits<std::int64_t>::min()};
    // clang-format on
    return table;
}

inline const std::array<Tag, 24>& TagTable() {
    // clang-format off
    static const std::array<Tag, 24> table = {
        tags::kGliderWindow, tags::kPluginsMenu, tags::kSelectEvent, tags::kOkButton, tags::kMenuBar,
        tags::kGliderPopup, tags::kWindowCategory, tags::kView, tags::kSubsystem, tags::kSubsystemType,
        tags::kNoGlidersLine, tags::kOneGliderLine, tags::kTwoGlidersLine, tags::kThreeGlidersLine,
        tags::kAttachCommand, tags::kDetachCommand, tags::kSetDataMessage, tags::kAirBrakeItem,
        tags::kUnitQualifier, MakeTag("clos"), MakeTag("GLDW"), MakeTag("gldw") + 1, 0u, 0xFFFFFFFFu};
    // clang-format on
    return table;
}

// Reads a script; past its end every read yields zero bytes.
class ScriptReader {
public:
    ScriptReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool AtEnd() const { return position_ >= size_; }

    std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }

    template <class T>
    T Raw() {
        unsigned char bytes[sizeof(T)] = {};
        std::generate(std::begin(bytes), std::end(bytes), [this] { return Byte(); });
        T value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

    float Float() { return Pick(FloatTable()); }
    double Double() { return Pick(DoubleTable()); }
    std::int32_t Int() { return Pick(IntTable()); }
    std::int64_t Long() { return Pick(LongTable()); }
    Tag TagValue() { return Pick(TagTable()); }

private:
    template <class T, std::size_t N>
    T Pick(const std::array<T, N>& table) {
        const std::uint8_t selector = Byte();
        if (selector < N) return table[selector];
        return Raw<T>();
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// Writes a script; every value is written raw, so it reads back exactly.
class ScriptWriter {
public:
    static constexpr std::uint8_t kRawSelector = 0xFF;

    ScriptWriter& StepCode(Step step) { return Byte(static_cast<std::uint8_t>(step)); }
    ScriptWriter& AnswerCode(Answer answer) {
        StepCode(Step::kAnswer);
        return Byte(static_cast<std::uint8_t>(answer));
    }
    ScriptWriter& Byte(std::uint8_t value) {
        bytes_.push_back(value);
        return *this;
    }
    // The value at `index` of the operand's table.
    ScriptWriter& Pick(std::uint8_t index) { return Byte(index); }
    ScriptWriter& Float(float value) { return RawValue(value); }
    ScriptWriter& Double(double value) { return RawValue(value); }
    ScriptWriter& Int(std::int32_t value) { return RawValue(value); }
    ScriptWriter& Long(std::int64_t value) { return RawValue(value); }
    ScriptWriter& TagValue(Tag value) { return RawValue(value); }

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    template <class T>
    ScriptWriter& RawValue(T value) {
        Byte(kRawSelector);
        unsigned char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof value);
        for (unsigned char byte : raw) Byte(byte);
        return *this;
    }

    std::vector<std::uint8_t> bytes_;
};

}  // namespace thermix::fuzz
