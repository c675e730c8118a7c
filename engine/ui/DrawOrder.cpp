/*
 * Flattens the active hierarchy into one list of graphics: the topmost canvases are collected
 * scene by scene, each is walked depth first into a layer, and the layers are sorted and joined.
 * Nested canvases that override sorting leave the walk and wait in the same queue, so their order
 * competes with every layer and not just with their siblings.
 */
#include "engine/ui/DrawOrder.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/world/ComponentCasts.h"
#include "engine/world/GameObject.h"
#include "engine/world/SceneManager.h"

namespace engine {

namespace {
struct Layer {
    Canvas* canvas;
    int order;
    std::vector<Graphic*> graphics;
};

// Walks one layer; nested layers met on the way are added to `layers` and walked on their own.
void Walk(GameObject& object, Layer& layer, std::vector<Layer>& pending, bool isLayerRoot) {
    if (!object.activeInHierarchy()) return;
    if (auto* canvas = object.GetComponent<Canvas>()) {
        // Returning before the children are visited drops nested layers too, whatever their own
        // state.
        if (!canvas->enabled()) return;
        // The layer's own canvas is exempt; otherwise an overriding one would queue itself again
        // without end.
        if (!isLayerRoot && canvas->overrideSorting()) {
            pending.push_back({canvas, canvas->sortingOrder(), {}});
            return;
        }
    }
    ComponentCasts& casts = ComponentCasts::Current();
    for (const auto& component : object.components()) {
        if (!component->IsAlive() || !component->isActiveAndEnabled()) continue;
        if (auto* graphic = casts.Cast<Graphic>(component.get())) layer.graphics.push_back(graphic);
    }
    for (Transform* child : object.transform().children())
        Walk(child->gameObject(), layer, pending, false);
}

void CollectRootCanvases(GameObject& object, std::vector<Layer>& layers) {
    if (!object.activeInHierarchy()) return;
    if (auto* canvas = object.GetComponent<Canvas>()) {
        layers.push_back({canvas, canvas->sortingOrder(), {}});
        // Stops at the topmost canvas, because Walk deals with those below it.
        return;
    }
    for (Transform* child : object.transform().children())
        CollectRootCanvases(child->gameObject(), layers);
}
}  // namespace

std::vector<Graphic*> GraphicsInDrawOrder() {
    std::vector<Layer> layers;
    for (Scene* scene : SceneManager::Current().loadedScenes())
        for (GameObject* root : scene->GetRootGameObjects())
            CollectRootCanvases(*root, layers);

    std::vector<Layer> done;
    while (!layers.empty()) {
        Layer layer = std::move(layers.front());
        layers.erase(layers.begin());
        std::vector<Layer> nested;
        Walk(layer.canvas->gameObject(), layer, nested, true);
        done.push_back(std::move(layer));
        layers.insert(layers.end(), std::make_move_iterator(nested.begin()),
                      std::make_move_iterator(nested.end()));
    }
    // Stability keeps queue order on ties, so a parent stays below a nested layer of equal order.
    // Roots at 0 and 5 with a layer of 2 nested in the first are drawn as 0, 2, 5.
    std::stable_sort(done.begin(), done.end(),
                     [](const Layer& a, const Layer& b) { return a.order < b.order; });

    std::vector<Graphic*> ordered;
    for (Layer& layer : done)
        ordered.insert(ordered.end(), layer.graphics.begin(), layer.graphics.end());
    return ordered;
}

}  // namespace engine
