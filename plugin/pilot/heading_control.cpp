// Steering a released glider onto its manoeuvre's heading by fixed steps per
// frame: bank into the turn, roll out inside the window, settle.
#include <numbers>

#include "fleet/glider_roster.h"
#include "pilot/pilot_record.h"
#include "shell/host_services.h"

namespace thermix {
namespace {

constexpr double kHeadingToleranceRadians = 0.17453292519943295;  // 10 degrees
constexpr float kTurnBankLimitRadians = 0.7853982f;               // 45 degrees
constexpr double kSettleBankRadians = 0.04363323129985824;        // 2.5 degrees
constexpr double kBankStep = 0.02;                                // radians per frame
constexpr double kHeadingStepBase = 0.004;                        // radians per frame
constexpr double kBankToHeadingDivisor = 200.0;
constexpr double kFullCircle = 2.0 * std::numbers::pi;

// The heading moves first, from the bank as it was on entry.
void StepHeadingDecreasing(Attitude& attitude) {
    attitude.heading -= attitude.bank / kBankToHeadingDivisor + kHeadingStepBase;
    if (attitude.heading < 0.0) attitude.heading += kFullCircle;
}

void StepHeadingIncreasing(Attitude& attitude) {
    attitude.heading += kHeadingStepBase - attitude.bank / kBankToHeadingDivisor;
    if (attitude.heading >= kFullCircle) attitude.heading -= kFullCircle;
}

void TurnDecreasing(Attitude& attitude, float bankLimit) {
    StepHeadingDecreasing(attitude);
    if (attitude.bank < static_cast<double>(bankLimit)) attitude.bank += kBankStep;
}

void TurnIncreasing(Attitude& attitude, float bankLimit) {
    StepHeadingIncreasing(attitude);
    if (attitude.bank > -static_cast<double>(bankLimit)) attitude.bank -= kBankStep;
}

void RollOutDecreasing(Attitude& attitude) {
    StepHeadingDecreasing(attitude);
    attitude.bank -= kBankStep;
}

void RollOutIncreasing(Attitude& attitude) {
    StepHeadingIncreasing(attitude);
    attitude.bank += kBankStep;
}

}  // namespace

bool WithinHeadingTolerance(double heading, double target, double tolerance) {
    if (target >= tolerance) return target - tolerance < heading && heading < target + tolerance;
    return heading > host::WrapAngle(static_cast<float>(target - tolerance)) || heading < target + tolerance;
}

bool PilotRecord::SteerToHeading(double target, std::int32_t side) {
    Attitude& attitude = Glider().attitude;
    const bool outsideWindow = !WithinHeadingTolerance(attitude.heading, target, kHeadingToleranceRadians);
    if (side != 0) {
        if (outsideWindow && mayTurn != 0) {
            TurnDecreasing(attitude, kTurnBankLimitRadians);
            return false;
        }
        if (attitude.bank > kSettleBankRadians) {
            mayTurn = 0;
            RollOutDecreasing(attitude);
            return false;
        }
    } else {
        if (outsideWindow && mayTurn != 0) {
            TurnIncreasing(attitude, kTurnBankLimitRadians);
            return false;
        }
        if (attitude.bank < -kSettleBankRadians) {
            mayTurn = 0;
            RollOutIncreasing(attitude);
            return false;
        }
    }
    attitude.bank = 0.0;
    attitude.heading = target;
    mayTurn = 1;
    return true;
}

}  // namespace thermix
