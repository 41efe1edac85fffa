#pragma once

#include "Utilites/ObjectSmartPointer.h"

#include <string>

class XmlElement;
class BaseComfort;
class SunlightBackComfort;
class FeedComfort;
class ThermoregulatorComfort;
class CompressorComfort;
class AquaFilterNew;
class MedicComfort;

// The seven comforts of the tank shown, built from the children of the
// template "<tank type> Comforts": "sunlightComfort", "feederComfort",
// "thermoregulatorComfort", "compressor1Comfort", "compressor2Comfort",
// "aquaFilterComfort" and "medicComfort", in this order. A comfort that
// cannot be built (its child or a required part of it missing) is reported
// and its slot stays empty: it is neither updated nor drawn and never
// counts as bought.
class ZOrderComforts {
public:
    // The set of the tank whose id is given; its type is the player's string
    // "<tank id> Tank Type".
    explicit ZOrderComforts(const std::string& tankId);
    virtual ~ZOrderComforts();
    ZOrderComforts(const ZOrderComforts&) = delete;
    ZOrderComforts& operator=(const ZOrderComforts&) = delete;

    // The old comforts go (in the order above; each stops its working
    // sample) and those of the other tank come.
    void Reload(const std::string& tankId);

    // Each comfort's update, in the order above.
    void UpdateComforts(float dt);

    // Bought, for a slot that may be empty.
    bool IsSunlightBought();
    bool IsFeederBought();
    bool IsMedicBought();

    // Empty when that comfort could not be built.
    WeakPointer<SunlightBackComfort> GetSunlight() const { return _sunlight; }
    WeakPointer<FeedComfort> GetFeeder() const { return _feeder; }
    WeakPointer<ThermoregulatorComfort> GetThermoregulator() const { return _thermoregulator; }
    WeakPointer<CompressorComfort> GetCompressor1() const { return _compressor1; }
    WeakPointer<CompressorComfort> GetCompressor2() const { return _compressor2; }
    WeakPointer<AquaFilterNew> GetAquaFilter() const { return _aquaFilter; }
    WeakPointer<MedicComfort> GetMedic() const { return _medic; }

private:
    void Release();
    void Build(const std::string& tankId);

    HardPointer<SunlightBackComfort> _sunlight;
    HardPointer<FeedComfort> _feeder;
    HardPointer<ThermoregulatorComfort> _thermoregulator;
    HardPointer<CompressorComfort> _compressor1;
    HardPointer<CompressorComfort> _compressor2;
    HardPointer<AquaFilterNew> _aquaFilter;
    HardPointer<MedicComfort> _medic;
};
