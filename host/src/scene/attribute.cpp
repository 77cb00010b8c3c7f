#include "attribute.h"

#include <cfloat>
#include <cmath>
#include <utility>

namespace host {

Attribute::Attribute(std::string longNameIn, std::string shortNameIn, ValueKind kindIn)
    : longName(std::move(longNameIn)), shortName(std::move(shortNameIn)), kind(kindIn)
{}

MFn::Type Attribute::apiType() const
{
    switch (kind) {
        case ValueKind::String:
        case ValueKind::Mesh:
            return MFn::kTypedAttribute;
        case ValueKind::Compound:
            return MFn::kCompoundAttribute;
        case ValueKind::Distance:
        case ValueKind::Angle:
        case ValueKind::Time:
            return MFn::kUnitAttribute;
        default:
            return MFn::kNumericAttribute;
    }
}

bool Attribute::hasFn(MFn::Type type) const
{
    return type == MFn::kAttribute || ObjectBase::hasFn(type);
}

bool Attribute::isNumber() const
{
    return kind != ValueKind::String && kind != ValueKind::Mesh && kind != ValueKind::Compound;
}

double Attribute::limited(double value) const
{
    // NaN compares false with both limits and goes on to toKind. Conversion comes last, so with a
    // maximum of 2.7 an Int attribute turns 5 into 2.7 and then 2.
    if (hasMin && value < minValue) {
        value = minValue;
    }
    if (hasMax && value > maxValue) {
        value = maxValue;
    }
    return toKind(kind, value);
}

std::string Attribute::melTypeName() const
{
    switch (kind) {
        case ValueKind::Bool:
            return "bool";
        case ValueKind::Int:
            // Int covers several widths, so numericType picks the name; a type not listed,
            // kInvalid included, reads as "long".
            switch (numericType) {
                case MFnNumericData::kByte:
                    return "byte";
                case MFnNumericData::kChar:
                    return "char";
                case MFnNumericData::kShort:
                    return "short";
                default:
                    return "long";
            }
        case ValueKind::Float:
            return "float";
        case ValueKind::Double:
            return "double";
        case ValueKind::Distance:
            return "doubleLinear";
        case ValueKind::Angle:
            return "doubleAngle";
        case ValueKind::Time:
            return "time";
        case ValueKind::String:
            return "string";
        case ValueKind::Mesh:
            return "mesh";
        case ValueKind::Compound:
            return children.size() == 3 ? "double3" : "compound";
    }
    return "unknown";
}

Attribute* attributeOf(const MObject& object)
{
    return dynamic_cast<Attribute*>(objectImpl(object).get());
}

double toKind(ValueKind kind, double value)
{
    switch (kind) {
        case ValueKind::Bool:
            return value != 0.0 ? 1.0 : 0.0;
        case ValueKind::Int:
            // Beyond int's range the value cannot be held; saturate rather than
            // invoke undefined behaviour on the conversion.
            if (!(value > -2147483649.0)) {
                // NaN fails the negated comparison too, so it is sorted out here. The bound lies
                // one below int's minimum because -2147483648.5 still truncates into range.
                return std::isnan(value) ? 0.0 : -2147483648.0;
            }
            if (!(value < 2147483648.0)) {
                return 2147483647.0;
            }
            return std::trunc(value);
        case ValueKind::Float:
            // Infinities end at the finite limits as well, while NaN passes both tests and stays
            // NaN.
            if (value > FLT_MAX) {
                return FLT_MAX;
            }
            if (value < -FLT_MAX) {
                return -FLT_MAX;
            }
            // The round trip drops the digits a float cannot hold: 0.1 comes back as about
            // 0.10000000149.
            return static_cast<double>(static_cast<float>(value));
        default:
            return value;
    }
}

}  // namespace host
