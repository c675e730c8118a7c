#pragma once
// The full-screen cover that hides every scene change and every jump between home and play: it
// fades its images in, optionally shows a logo and a progress bar, loads the next scene while
// reporting progress, and fades out again. A scene change also recycles the pooled objects,
// rebuilds or hides the banner during the load and shows it again afterwards, starts the
// push-notification service once the home scene is first reached, and offers the rating popup
// after a won level.
//
// One instance survives scene loads; it comes from the template at "Transition/Transition"
// (DefaultTemplate builds one). Fades run in real time. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/FadeState.h"
#include "app/LoadingProgressBar.h"
#include "engine/ui/Image.h"
#include "engine/world/Component.h"
#include "engine/world/Routine.h"
#include "engine/world/SceneManager.h"
#include "engine/world/Template.h"

namespace vyn {

class Transition : public engine::Component {
public:
    using Callback = std::function<void()>;

    engine::Ref<engine::GameObject> mainFrame;
    engine::Ref<engine::Image> logo;
    engine::Ref<LoadingProgressBar> loadingProgressBar;
    std::vector<engine::Ref<engine::Image>> fadeImages;
    FadeState fadeState = FadeState::None;

    static Transition* Instance();
    // A cover of one black full-screen image, a logo and a progress bar with its caption.
    static engine::TemplateRef DefaultTemplate();

    bool IsShowing() const;
    void FadeIn(Callback onFinished, Callback onStepUpdate, float from, float to, float duration);
    void FadeOut(Callback onFinished, Callback onStepUpdate, float from, float to, float duration);
    void LoadScene(int buildIndex, bool fadeOutOnComplete, bool showProgress, bool showLogo,
                   Callback onComplete, bool recycleAllPool);
    void LoadScene(const std::string& sceneName, bool fadeOutOnComplete, bool showProgress, bool showLogo,
                   Callback onComplete, bool recycleAllPool);
    void LoadCurrentScene(bool fadeOut, bool showProgress, bool showLogo, Callback onComplete,
                          bool recycleAllPool);
    void ShowProgress(float progress, bool showText);
    void HideProgress();
    void ShowLogo(bool show);
    void SetLogoImage(engine::SpriteRef sprite);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void StartLoad(std::shared_ptr<engine::AsyncOperation> operation, bool showProgress, bool fadeOut,
                   std::vector<Callback> onNewSceneLoaded, bool recycleAllPool);
    engine::Routine IELoadSceneAsync(std::shared_ptr<engine::AsyncOperation> operation, bool showProgress,
                                     bool fadeOut, std::vector<Callback> onNewSceneLoaded,
                                     bool recycleAllPool);
    void LoadWithCover(std::function<std::shared_ptr<engine::AsyncOperation>()> load, bool fadeOutOnComplete,
                       bool showProgress, bool showLogo, std::vector<Callback> steps, bool recycleAllPool);

    static inline engine::Ref<Transition> instance;
};

}  // namespace vyn
