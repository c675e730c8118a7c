/*
 * Turns a network value into its printed name; an unlisted value such as 7 gives "7".
 */
#include "core/Mediation.h"

std::string ToString(Mediation mediation) {
    switch (mediation) {
        case Mediation::admob:
            return "admob";
        case Mediation::ironSource:
            return "ironSource";
        case Mediation::appLovin:
            return "appLovin";
    }
    return std::to_string(static_cast<std::int32_t>(mediation));
}
