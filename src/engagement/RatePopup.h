#pragma once
// The rating prompt: a popup with a row of stars that opens once per run at the call of
// ShowIfAvailable that reaches its target (rating_popup_level_capping − 1, 4 by default; the scene
// transition calls it after a won level) unless the player has rated or remote configuration
// switched it off (rating_popup_enable). The highest star hands the player to the store's review
// sheet through InAppReview and remembers "UserRated" in the secure store once that flow has
// finished; a lower star, the close button or the back key just close it. A persistent singleton
// made from the template at "RatePopup/RatePopup"; the start-up code creates it five seconds after
// launch. Main thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/SingletonBehaviour.h"
#include "engine/graphics/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/world/Routine.h"
#include "engine/world/Template.h"

class RatePopup : public vyn::SingletonBehaviourResourcesDontDestroy<RatePopup> {
public:
    static constexpr const char* kRatedKey = "UserRated";
    static constexpr const char* kTitle = "Enjoying Tonkle?";

    // The game's popup: a dimmed backdrop, a panel with the title, five stars, a rate button and a
    // close button in the panel's corner, on a canvas of its own above the screens.
    static engine::TemplateRef DefaultTemplate();
    // The same look; without a rate button a star confirms by itself.
    static engine::TemplateRef MakeTemplate(bool withRateButton);

    // Set on the template.
    engine::Ref<engine::GameObject> mainPopup;          // hidden at creation
    std::vector<engine::Ref<engine::Image>> rateStars;  // lowest first; each object holds a Button
    engine::MaterialRef grayScale;                      // drawn on the stars that are not chosen
    engine::Ref<engine::Button> rateButton;             // optional
    engine::Ref<engine::Button> closeButton;            // shown a second after the popup opens

    // Process-wide for the run, not stored: the built-in values until remote configuration answers.
    static bool CanShow();
    static void SetCanShow(bool value);
    static std::int32_t showAtSesionTimes();
    static std::int32_t currentSessionCount();

    // Counts the call; opens the popup when enabled and (unless `forceShow`) the player has not
    // rated and this is the target call. `callback` (may be empty) runs when the popup closes, or
    // at once when it does not open. True when it opened.
    static bool ShowIfAvailable(std::function<void()> callback, bool forceShow);
    static bool IsShowing();
    // Whether "UserRated" is stored; setting stores it as true whatever the value given.
    static bool Rated();
    static void SetRated(bool value);

    // Star `index` (0 for the lowest) was tapped.
    void OnClickStartButton(int index);
    void OnClickRateButton();
    void OnClickCloseButton();
    int starSelectedIdx() const { return starSelectedIdx_; }

protected:
    void OnAwake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    // Every star white with the grey material, taking taps.
    void ResetStars();
    void SetStarTappable(size_t index, bool tappable);
    bool RateButtonShown() const;
    void SetRatePressable(bool pressable);
    // Stops the delayed steps of the popup that is closing or opening again.
    void StopPending();
    void OpenPopup();
    engine::Routine IEShowCloseButton();
    engine::Routine IEConfirmByItself();

    std::int32_t starSelectedIdx_ = 0;
    std::function<void()> onCloseCallback_;
    engine::RoutineHandle showClose_;
    engine::RoutineHandle confirm_;
};
