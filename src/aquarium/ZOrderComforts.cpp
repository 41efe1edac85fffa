/*
 * Builds, updates and releases the tank's comfort objects, one HardPointer slot each. Build reads
 * the tank type from the player's storage, copies the "<type> Comforts" template and fills each
 * slot through BuildComfort, so one broken child empties only its own slot and the rest are still
 * built. Reload clears every slot before Build refills them. The small helpers skip empty slots,
 * so updates and "bought" queries work on a partly built set.
 */
#include "aquarium/ZOrderComforts.h"

#include "Utilites/Assert.h"
#include "aquarium/AquaFilterNew.h"
#include "aquarium/CompressorComfort.h"
#include "aquarium/FeedComfort.h"
#include "aquarium/MedicComfort.h"
#include "aquarium/SunlightBackComfort.h"
#include "aquarium/ThermoregulatorComfort.h"
#include "controls/TemplateLib.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"
#include "xml/XmlReadingScope.h"

namespace {

// The comfort of the template's child of that name; empty (after the
// report) when the child is missing or a required part of it is.
template <class T>
HardPointer<T> BuildComfort(const WeakPointer<XmlElement>& comforts, const char* name, const std::string& tankId)
{
    // The guard spans both the child lookup and the comfort's constructor: an
    // AssertionFailedException from either lands in the catch below instead of leaving Build.
    try {
        AssertThrowGuard guard;
        WeakPointer<XmlElement> element = comforts->GetRequiredChildElement(name);
        // What is missing below is named with the comfort.
        XmlReadingScope reading(element.Get());
        return HardPointer<T>(new T(element, tankId));
    } catch (const AssertionFailedException&) {
        // An empty pointer for this slot only; Build goes on with the next name.
        return HardPointer<T>();
    }
}

template <class T>
bool IsBought(const HardPointer<T>& comfort)
{
    // The null test comes first, so an empty slot answers false without being dereferenced.
    return comfort != NULL && comfort->IsBought();
}

template <class T>
void UpdateComfort(const HardPointer<T>& comfort, float dt)
{
    if (comfort != NULL) {
        comfort->Update(dt);
    }
}

} // namespace

ZOrderComforts::ZOrderComforts(const std::string& tankId) { Build(tankId); }

ZOrderComforts::~ZOrderComforts()
{
    // Released in the reverse of Build's order, medic first and sunlight last, while Release uses
    // Build's order.
    _medic = nullptr;
    _aquaFilter = nullptr;
    _compressor2 = nullptr;
    _compressor1 = nullptr;
    _thermoregulator = nullptr;
    _feeder = nullptr;
    _sunlight = nullptr;
}

void ZOrderComforts::Reload(const std::string& tankId)
{
    // Release must come first: Build returns early without touching any slot when the template is
    // missing, so without it the old tank's comforts would stay.
    Release();
    Build(tankId);
}

void ZOrderComforts::Release()
{
    _sunlight = nullptr;
    _feeder = nullptr;
    _thermoregulator = nullptr;
    _compressor1 = nullptr;
    _compressor2 = nullptr;
    _aquaFilter = nullptr;
    _medic = nullptr;
}

void ZOrderComforts::Build(const std::string& tankId)
{
    // For tank id "T1" the key read is "T1 Tank Type".
    std::string tankType = PermanentStorage::GetLocalString(tankId + " Tank Type");
    const std::string name = tankType + " Comforts";
    // The copy is taken before the existence check; on the early return it is simply dropped
    // unused.
    HardPointer<XmlElement> comforts = TemplateLib::CopyTemplate(name, true);
    if (!TemplateLib::HasTemplate(name)) {
        // The library has reported it; every slot stays empty.
        return;
    }
    _sunlight = BuildComfort<SunlightBackComfort>(comforts, "sunlightComfort", tankId);
    _feeder = BuildComfort<FeedComfort>(comforts, "feederComfort", tankId);
    _thermoregulator = BuildComfort<ThermoregulatorComfort>(comforts, "thermoregulatorComfort", tankId);
    _compressor1 = BuildComfort<CompressorComfort>(comforts, "compressor1Comfort", tankId);
    _compressor2 = BuildComfort<CompressorComfort>(comforts, "compressor2Comfort", tankId);
    _aquaFilter = BuildComfort<AquaFilterNew>(comforts, "aquaFilterComfort", tankId);
    _medic = BuildComfort<MedicComfort>(comforts, "medicComfort", tankId);
    comforts->VisitAll();
}

// Empty slots are skipped, so a tank missing some comforts still updates the rest.
void ZOrderComforts::UpdateComforts(float dt)
{
    UpdateComfort(_sunlight, dt);
    UpdateComfort(_feeder, dt);
    UpdateComfort(_thermoregulator, dt);
    UpdateComfort(_compressor1, dt);
    UpdateComfort(_compressor2, dt);
    UpdateComfort(_aquaFilter, dt);
    UpdateComfort(_medic, dt);
}

bool ZOrderComforts::IsSunlightBought() { return IsBought(_sunlight); }

bool ZOrderComforts::IsFeederBought() { return IsBought(_feeder); }

bool ZOrderComforts::IsMedicBought() { return IsBought(_medic); }
