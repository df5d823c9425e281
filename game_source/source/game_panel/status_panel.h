#pragma once

// The level's status display inside the in-level panel, and the one way
// gameplay changes the level's money and workers on screen: money,
// workers, materials, tourists, bags, the income per cycle and its payment
// at the end of each cycle, the floating money text, the medal line and the
// shortage warning. Not a scene object: it drives children of the panel.

#include <cstdint>
#include <vector>

#include "engine/source/dsound/resource_sound.h"
#include "game_source/source/walkers/worker_crew.h"

class cBuilding;
class cGameObject;
class cGamePanel;

class cStatusPanel
{
public:
    // Income is paid this often when the panel's income clip is missing.
    static constexpr float kFallbackCycle = 10.0f;

    cStatusPanel();
    ~cStatusPanel();
    cStatusPanel(const cStatusPanel&) = delete;
    cStatusPanel& operator=(const cStatusPanel&) = delete;

    // Finds the children it drives below the panel.
    void Bind(cGamePanel* owner);

    // Shows a non-zero, non-silent change as "+N" (font 39) or "-N" (font
    // 40); always adds it to the level money and asks for a page refresh.
    void ChangeMoney(int32_t amount, bool silent);
    void SetMoney(int32_t value);
    void SetMaterials(int32_t value);
    void SetBags(int32_t value);
    void ShowIncome();
    // The worker texts as free/total. The walkers that carry the workers
    // to their jobs come with the buildings.
    void SetWorkers(int32_t total, int32_t busy);
    void AddWorkers(int32_t amount);
    // The crew's: walkers sent to a building's job, all or none, and
    // called home.
    bool DispatchWorkers(int32_t count, cBuilding* building);
    void ReleaseWorkers(cBuilding* building);
    void AddRating(int32_t amount);
    void AddTourists(int32_t amount);

    // 1 gold, 2 silver, 3 bronze, 0 none, by whole seconds of play time.
    int32_t GetMedal() const;

    void Reset();
    void RefreshCounters();
    void StartIncomeCycle();
    void HideIndicators();
    // The warning's two causes: the owned hotels have more free places than
    // the island can still draw guests, or a building is broken.
    bool BedsOutnumberGuests() const;
    static bool AnyBuildingBroken();
    void UpdateShortageWarning();
    // Once a frame from the panel; `dt` is the panel's step (0 while the
    // panel stands still), read only by the fallback income cycle.
    void Update(float dt);

    cGameObject* floatText = nullptr;
    int32_t floatState = 0;
    cGamePanel* panel = nullptr;
    cGameObject* moneyText = nullptr;
    std::vector<cGameObject*> workerTexts;
    // The walkers that carry the workers.
    cWorkerCrew crew;
    std::vector<cGameObject*> materialTexts;
    cGameObject* incomeProgress = nullptr;
    cGameObject* incomeText = nullptr;
    std::vector<cGameObject*> touristTexts;
    std::vector<cGameObject*> bagTexts;
    cGameObject* goldIcon = nullptr;
    cGameObject* silverIcon = nullptr;
    cGameObject* bronzeIcon = nullptr;
    cGameObject* curTimeText = nullptr;
    cGameObject* goalTimeText = nullptr;
    // The running level's scene object; the level sets and clears it.
    cGameObject* levelObject = nullptr;
    std::vector<cGameObject*> noMaterialIcons;
    std::vector<cGameObject*> bagAnimations;
    cGameObject* plusIndicator = nullptr;
    cGameObject* minusIndicator = nullptr;
    SoundResourceHandle completeSound;
    // The level binds them to its medal time settings.
    float goldTime = 0.0f;
    float silverTime = 0.0f;
    float bronzeTime = 0.0f;
    bool refreshPending = false;
    bool shortage = false;
    // The level clears it every frame before its buildings add their share.
    int32_t incomePerCycle = 0;
    int32_t lastIncome = 0;
    int32_t pendingArrivals = 0;
    int32_t tourists = 0;
    int32_t rating = 0;
    // No "income" clip on the progress object: the cycle is counted here.
    bool fallbackCycle = false;
    float fallbackElapsed = 0.0f;

private:
    void PayIncome();
};
