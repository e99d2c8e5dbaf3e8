#include "recalc.hpp"

#include <initializer_list>

#include "extended.hpp"
#include "fpu.hpp"
#include "numtext.hpp"

namespace ppp {

static_assert(kPi == 3.141592653589793238462643383279502884L, "pi must be the nearest extended value");

namespace {

using ld = long double;
using namespace ext;

// Reads one field into its working value: the value is stored at once, so a
// fault in a later field leaves the earlier ones read.
void read(WorkingValues& w, const FieldWindow& window, Field field, double& target) {
    ld v = Val(window.fieldText(field), w.code);
    target = store(v);
}

// Str(value:8:2), widened to UTF-16 in a buffer of the caller's.
struct Text {
    char16_t units[kStrMax];
    std::size_t size;
    explicit Text(double value) {
        char narrow[kStrMax];
        size = StrTo(value, narrow);
        for (std::size_t i = 0; i < size; ++i) units[i] = static_cast<unsigned char>(narrow[i]);
    }
    std::u16string_view view() const { return {units, size}; }
};

void show(FieldWindow& window, Field field, double value) { window.setFieldText(field, Text(value).view()); }

// Sine and cosine of the full angle, with the five-digit pi.
ld sinAngle(const WorkingValues& w) { return ext::sin(div(mul(kPi5, w.rang), 180)); }
ld cosAngle(const WorkingValues& w) { return ext::cos(div(mul(kPi5, w.rang), 180)); }

// The four recurring steps.
void out1(WorkingValues& w, FieldWindow& window) {
    w.rce1 = store(add(div(w.rep, w.v1), w.rci1));
    show(window, Field::ce1, w.rce1);
}
void out2(WorkingValues& w, FieldWindow& window) {
    w.rce2 = store(add(div(w.rep, w.v1), w.rci2));
    show(window, Field::ce2, w.rce2);
}
void innerHeight(WorkingValues& w, FieldWindow& window) {
    w.rhi = store(mul(sinAngle(w), w.rci1));
    show(window, Field::hi, w.rhi);
}
void outerHeight(WorkingValues& w, FieldWindow& window) {
    w.rhe = store(add(add(mul(cosAngle(w), w.rep), w.rhi), w.rep));
    show(window, Field::he, w.rhe);
}
// The inner dimension of the inclined flange from the inner height.
void innerFromHeight(WorkingValues& w, FieldWindow& window) {
    w.rci1 = store(div(w.rhi, sinAngle(w)));
    show(window, Field::ci1, w.rci1);
}

}  // namespace

FieldSet derivedFields(Field active) {
    auto set = [](std::initializer_list<Field> fields) {
        FieldSet s;
        for (Field f : fields) s.bits = static_cast<std::uint16_t>(s.bits | 1u << static_cast<unsigned>(f));
        return s;
    };
    switch (active) {
    case Field::ci1: return set({Field::ce1, Field::hi, Field::he});
    case Field::ang: return set({Field::ce1, Field::ce2, Field::hi, Field::he});
    case Field::hi: return set({Field::ci1, Field::ce1, Field::he});
    case Field::he: return set({Field::hi, Field::ci1, Field::ce1});
    case Field::ci2: return set({Field::ce2});
    case Field::ce1: return set({Field::ci1, Field::hi, Field::he});
    case Field::ce2: return set({Field::ci2});
    case Field::ep: return set({Field::ce1, Field::ce2, Field::he});
    case Field::ray: break;
    }
    return {};
}

bool recalculate(WorkingValues& w, FieldWindow& window) {
    // Nested calls (through setFieldText) find the word already right.
    const ext::ExtendedPrecision precision;
    // 1. Read every field.
    read(w, window, Field::ep, w.rep);
    read(w, window, Field::ray, w.rray);
    read(w, window, Field::ang, w.rang);
    read(w, window, Field::ce1, w.rce1);
    read(w, window, Field::ce2, w.rce2);
    read(w, window, Field::ci1, w.rci1);
    read(w, window, Field::ci2, w.rci2);
    read(w, window, Field::he, w.rhe);
    read(w, window, Field::hi, w.rhi);

    // 2. An angle whose half has a zero sine or cosine cannot be used.
    const ld half = div(mul(kPi, w.rang), 360);
    const ld s = ext::sin(half);
    const ld c = ext::cos(half);
    if (s == 0 || c == 0) return false;

    // 3. Half-angle tangent.
    w.v1 = store(div(s, c));

    // 4. Developed length, in this grouping, left to right.
    {
        ld t = add(div(w.rep, w.f), w.rray);
        t = mul(t, kPi);
        t = mul(t, div(sub(180, w.rang), 180));
        t = sub(t, div(mul(2, w.rray), w.v1));
        t = add(t, w.rci1);
        t = add(t, w.rci2);
        w.rde = store(t);
    }

    // 5. Propagation from the active field. Each test is made after the
    // previous one's steps have run (nested calls may have run in between).
    auto isActive = [&window](Field field) {
        Field active;
        return window.activeField(active) && active == field;
    };
    if (isActive(Field::ci1)) {
        out1(w, window);
        innerHeight(w, window);
        outerHeight(w, window);
    }
    if (isActive(Field::ang)) {
        out1(w, window);
        out2(w, window);
        innerHeight(w, window);
        outerHeight(w, window);
    }
    if (isActive(Field::hi)) {
        innerFromHeight(w, window);
        out1(w, window);
        outerHeight(w, window);
    }
    if (isActive(Field::he)) {
        w.rhi = store(sub(sub(w.rhe, mul(cosAngle(w), w.rep)), w.rep));
        show(window, Field::hi, w.rhi);
        innerFromHeight(w, window);
        out1(w, window);
    }
    if (isActive(Field::ci2)) {
        out2(w, window);
    }
    if (isActive(Field::ce1)) {
        w.rci1 = store(sub(w.rce1, div(w.rep, w.v1)));
        show(window, Field::ci1, w.rci1);
        innerHeight(w, window);
        outerHeight(w, window);
    }
    if (isActive(Field::ce2)) {
        w.rci2 = store(sub(w.rce2, div(w.rep, w.v1)));
        show(window, Field::ci2, w.rci2);
    }
    if (isActive(Field::ep)) {
        out1(w, window);
        out2(w, window);
        outerHeight(w, window);
    }

    // 6. Read-out.
    window.setReadout(Text(w.rde).view());
    return true;
}

}  // namespace ppp
