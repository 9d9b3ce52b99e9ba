/*
 * Installs and versions a schema named ora of SQL functions and operators on a PostgreSQL database
 * that reproduce another SQL dialect's rules: how numbers and dates become text, NULL-tolerant
 * concatenation, exact division, date arithmetic in days, and masked TO_CHAR, TO_DATE and
 * TO_NUMBER. Dates are kept within years 1 to 9999, and a number given where a date is wanted is
 * read as a day count from 1899-12-30. The whole schema is one script held as a string: installSql
 * fills its two placeholders, install runs it through libpq in a single call and turns a failure
 * into a DatabaseError, and installedVersion reads back the version the script stamps into the
 * schema's comment. installedVersion reports 0 until an install has written that comment, and
 * neither method closes the connection it is given.
 */
#include "platform/data/PgDialect.h"

#include "platform/app/DatabaseError.h"
#include "platform/data/ErrorMapping.h"

#include <libpq-fe.h>

namespace korva::data {

namespace {

// Every function is written in SQL where it can be, so that the planner
// inlines it; the few that raise Oracle's errors are PL/pgSQL.
const char* const kSql = R"SQL(
SET check_function_bodies = off;
CREATE SCHEMA IF NOT EXISTS ora;

COMMENT ON SCHEMA ora IS 'Oracle dialect, version @VERSION@';

-- A value as Oracle writes it into text: numbers without trailing zeros or a
-- leading zero before the point (30, 2.5, .5, -.25), dates as YYYY-MM-DD HH24:MI:SS.
CREATE OR REPLACE FUNCTION ora.txt(v text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT v';
CREATE OR REPLACE FUNCTION ora.txt(v numeric) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT regexp_replace(pg_catalog.trim_scale(v)::text, '^(-?)0\.', '\1.')$$;
CREATE OR REPLACE FUNCTION ora.txt(v double precision) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
'SELECT ora.txt(v::numeric)';
CREATE OR REPLACE FUNCTION ora.txt(v integer) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT v::text';
CREATE OR REPLACE FUNCTION ora.txt(v bigint) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT v::text';
CREATE OR REPLACE FUNCTION ora.txt(v timestamp) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT pg_catalog.to_char(v, 'YYYY-MM-DD HH24:MI:SS')$$;
CREATE OR REPLACE FUNCTION ora.txt(v bytea) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT upper(encode(v, 'hex'))$$;

-- a || b || ...: NULL counts as the empty text, and the empty result is NULL.
CREATE OR REPLACE FUNCTION ora.concat(VARIADIC parts text[]) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT nullif(array_to_string(parts, ''), '')$$;

-- DECODE's comparison key: the value as Oracle writes it, NULL matching NULL.
CREATE OR REPLACE FUNCTION ora.dkey(v text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT coalesce(v, E'\x01')$$;
CREATE OR REPLACE FUNCTION ora.dkey(v numeric) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT coalesce(ora.txt(v), E'\x01')$$;
CREATE OR REPLACE FUNCTION ora.dkey(v double precision) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT coalesce(ora.txt(v), E'\x01')$$;
CREATE OR REPLACE FUNCTION ora.dkey(v integer) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT coalesce(v::text, E'\x01')$$;
CREATE OR REPLACE FUNCTION ora.dkey(v bigint) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT coalesce(v::text, E'\x01')$$;
CREATE OR REPLACE FUNCTION ora.dkey(v timestamp) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT coalesce(ora.txt(v), E'\x01')$$;

-- Every divisor: whole numbers divide exactly (7 / 2 is 3.5); zero fails as Oracle fails.
CREATE OR REPLACE FUNCTION ora.divisor(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT v';
CREATE OR REPLACE FUNCTION ora.divisor(v double precision) RETURNS double precision LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT v';
CREATE OR REPLACE FUNCTION ora.divisor(v integer) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT v::numeric';
CREATE OR REPLACE FUNCTION ora.divisor(v bigint) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT v::numeric';

-- Dates within Oracle's years.
CREATE OR REPLACE FUNCTION ora.checked(v timestamp) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
  IF v IS NOT NULL AND (v < timestamp '0001-01-01' OR v >= timestamp '10000-01-01') THEN
    RAISE EXCEPTION 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0' USING ERRCODE = '22008';
  END IF;
  RETURN v;
END $$;

-- A day count since 1899-12-30 (the client's form of a date) as a date.
CREATE OR REPLACE FUNCTION ora.day(n numeric) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
  IF n IS NULL THEN RETURN NULL; END IF;
  IF n < -693593 OR n >= 2958466 THEN
    RAISE EXCEPTION 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0' USING ERRCODE = '22008';
  END IF;
  RETURN timestamp '1899-12-30' + n * interval '1 day';
END $$;

-- Date plus or minus a number of days.
CREATE OR REPLACE FUNCTION ora.add_days(d timestamp, n numeric) RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT ora.checked(d + n * interval '1 day')$$;
CREATE OR REPLACE FUNCTION ora.add_days(n numeric, d timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT ora.checked(d + n * interval '1 day')$$;
CREATE OR REPLACE FUNCTION ora.sub_days(d timestamp, n numeric) RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT ora.checked(d - n * interval '1 day')$$;
DO $$
BEGIN
  IF to_regoperator('ora.+(timestamp, numeric)') IS NULL THEN
    CREATE OPERATOR ora.+ (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = ora.add_days);
  END IF;
  IF to_regoperator('ora.+(numeric, timestamp)') IS NULL THEN
    CREATE OPERATOR ora.+ (LEFTARG = numeric, RIGHTARG = timestamp, FUNCTION = ora.add_days);
  END IF;
  IF to_regoperator('ora.-(timestamp, numeric)') IS NULL THEN
    CREATE OPERATOR ora.- (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = ora.sub_days);
  END IF;
END $$;

-- TRUNC and ROUND: numbers exactly, half away from zero; dates to a unit.
CREATE OR REPLACE FUNCTION ora.trunc(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT pg_catalog.trunc(v)';
CREATE OR REPLACE FUNCTION ora.trunc(v numeric, d numeric) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
'SELECT pg_catalog.trunc(v, pg_catalog.trunc(d)::integer)';
CREATE OR REPLACE FUNCTION ora.round(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT pg_catalog.round(v)';
CREATE OR REPLACE FUNCTION ora.round(v numeric, d numeric) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
'SELECT pg_catalog.round(v, pg_catalog.trunc(d)::integer)';
CREATE OR REPLACE FUNCTION ora.trunc(v text) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT ora.trunc(ora.to_number(v))';
CREATE OR REPLACE FUNCTION ora.trunc(v text, d numeric) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
'SELECT ora.trunc(ora.to_number(v), d)';
CREATE OR REPLACE FUNCTION ora.round(v text) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT ora.round(ora.to_number(v))';
CREATE OR REPLACE FUNCTION ora.round(v text, d numeric) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
'SELECT ora.round(ora.to_number(v), d)';
CREATE OR REPLACE FUNCTION ora.trunc(v timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT date_trunc('day', v)$$;
CREATE OR REPLACE FUNCTION ora.trunc(v timestamp, unit text) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE u text := upper(trim(unit));
BEGIN
  IF v IS NULL OR unit IS NULL THEN RETURN NULL; END IF;
  IF u IN ('DD', 'DDD', 'J') THEN RETURN date_trunc('day', v); END IF;
  IF u IN ('MM', 'MON', 'MONTH') THEN RETURN date_trunc('month', v); END IF;
  IF u IN ('YYYY', 'YEAR', 'YYY', 'YY', 'Y', 'SYYYY') THEN RETURN date_trunc('year', v); END IF;
  IF u IN ('HH', 'HH24', 'HH12') THEN RETURN date_trunc('hour', v); END IF;
  IF u = 'MI' THEN RETURN date_trunc('minute', v); END IF;
  RAISE EXCEPTION 'ORA-01898: too many precision specifiers' USING ERRCODE = '22023';
END $$;
CREATE OR REPLACE FUNCTION ora.round(v timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT date_trunc('day', v + interval '12 hours')$$;
CREATE OR REPLACE FUNCTION ora.round(v timestamp, unit text) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
BEGIN
  IF v IS NULL OR unit IS NULL THEN RETURN NULL; END IF;
  IF upper(trim(unit)) IN ('DD', 'DDD', 'J') THEN RETURN date_trunc('day', v + interval '12 hours'); END IF;
  RAISE EXCEPTION 'ORA-03001: unimplemented feature: ROUND of a date to this unit' USING ERRCODE = '0A000';
END $$;

-- Oracle's date masks as the embedded engine reads them: YYYY YYY YY Y RRRR RR
-- MM DD HH24 HH12 HH MI SS, "quoted text", punctuation and the FM toggle.
-- Elements come as their names, literals with a leading '"'.
CREATE OR REPLACE FUNCTION ora.date_mask(mask text) RETURNS text[] LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  names text[] := ARRAY['HH24', 'HH12', 'YYYY', 'RRRR', 'YYY', 'HH', 'MM', 'DD', 'MI', 'SS', 'YY', 'RR', 'FM', 'Y'];
  elements text[] := '{}';
  i integer := 1;
  n integer := length(mask);
  c text;
  close integer;
  name text;
  found boolean;
BEGIN
  WHILE i <= n LOOP
    c := substr(mask, i, 1);
    IF c = '"' THEN
      close := strpos(substr(mask, i + 1), '"');
      IF close = 0 THEN RAISE EXCEPTION 'ORA-01821: date format not recognized' USING ERRCODE = '22007'; END IF;
      elements := elements || ('"' || substr(mask, i + 1, close - 1));
      i := i + close + 1;
    ELSIF c !~ '[[:alnum:]]' THEN
      elements := elements || ('"' || c);
      i := i + 1;
    ELSE
      found := false;
      FOREACH name IN ARRAY names LOOP
        IF upper(substr(mask, i, length(name))) = name THEN
          elements := elements || name;
          i := i + length(name);
          found := true;
          EXIT;
        END IF;
      END LOOP;
      IF NOT found THEN RAISE EXCEPTION 'ORA-01821: date format not recognized' USING ERRCODE = '22007'; END IF;
    END IF;
  END LOOP;
  RETURN elements;
END $$;

CREATE OR REPLACE FUNCTION ora.pad(v integer, width integer, fill boolean) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN fill OR length(v::text) >= width THEN v::text ELSE lpad(v::text, width, '0') END$$;

CREATE OR REPLACE FUNCTION ora.format_date(d timestamp, mask text) RETURNS text LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  e text;
  result text := '';
  fill boolean := false;
  y integer; mo integer; dd integer; h integer; mi integer; s integer;
BEGIN
  IF d IS NULL OR mask IS NULL THEN RETURN NULL; END IF;
  d := date_trunc('second', ora.checked(d) + interval '500 milliseconds');
  y := extract(year FROM d); mo := extract(month FROM d); dd := extract(day FROM d);
  h := extract(hour FROM d); mi := extract(minute FROM d); s := extract(second FROM d);
  FOREACH e IN ARRAY ora.date_mask(mask) LOOP
    IF left(e, 1) = '"' THEN result := result || substr(e, 2);
    ELSIF e = 'FM' THEN fill := NOT fill;
    ELSIF e IN ('YYYY', 'RRRR') THEN result := result || ora.pad(y, 4, fill);
    ELSIF e = 'YYY' THEN result := result || ora.pad(y % 1000, 3, fill);
    ELSIF e IN ('YY', 'RR') THEN result := result || ora.pad(y % 100, 2, fill);
    ELSIF e = 'Y' THEN result := result || (y % 10)::text;
    ELSIF e = 'MM' THEN result := result || ora.pad(mo, 2, fill);
    ELSIF e = 'DD' THEN result := result || ora.pad(dd, 2, fill);
    ELSIF e = 'HH24' THEN result := result || ora.pad(h, 2, fill);
    ELSIF e IN ('HH12', 'HH') THEN result := result || ora.pad(CASE WHEN h % 12 = 0 THEN 12 ELSE h % 12 END, 2, fill);
    ELSIF e = 'MI' THEN result := result || ora.pad(mi, 2, fill);
    ELSIF e = 'SS' THEN result := result || ora.pad(s, 2, fill);
    END IF;
  END LOOP;
  RETURN nullif(result, '');
END $$;

-- TO_DATE: like Oracle, elements past the end of the text keep their defaults
-- (this year and month, the first day, midnight); every field is checked.
CREATE OR REPLACE FUNCTION ora.parse_date(t text, mask text) RETURNS timestamp LANGUAGE plpgsql STABLE PARALLEL SAFE AS $$
DECLARE
  this_year integer := extract(year FROM current_date);
  y integer := this_year; mo integer := extract(month FROM current_date); dd integer := 1;
  h integer := 0; mi integer := 0; s integer := 0;
  i integer := 1;
  n integer := length(t);
  e text;
  v integer;
  digits integer;
  most integer;
BEGIN
  FOREACH e IN ARRAY ora.date_mask(mask) LOOP
    WHILE i <= n AND substr(t, i, 1) ~ '\s' LOOP i := i + 1; END LOOP;
    EXIT WHEN i > n;
    IF left(e, 1) = '"' THEN
      IF length(e) = 2 AND substr(e, 2, 1) !~ '[[:alnum:]]' THEN
        -- Punctuation matches any punctuation, or none.
        IF substr(t, i, 1) !~ '[[:alnum:]]' THEN i := i + 1; END IF;
      ELSE
        IF upper(substr(t, i, length(e) - 1)) <> upper(substr(e, 2)) THEN
          RAISE EXCEPTION 'ORA-01861: literal does not match format string' USING ERRCODE = '22007';
        END IF;
        i := i + length(e) - 1;
      END IF;
    ELSIF e <> 'FM' THEN
      most := CASE e WHEN 'YYYY' THEN 4 WHEN 'RRRR' THEN 4 WHEN 'YYY' THEN 3 WHEN 'Y' THEN 1 ELSE 2 END;
      v := 0;
      digits := 0;
      WHILE i <= n AND digits < most AND substr(t, i, 1) BETWEEN '0' AND '9' LOOP
        v := v * 10 + ascii(substr(t, i, 1)) - 48;
        i := i + 1;
        digits := digits + 1;
      END LOOP;
      IF digits = 0 THEN
        RAISE EXCEPTION 'ORA-01858: a non-numeric character was found where a numeric was expected' USING ERRCODE = '22007';
      END IF;
      CASE e
        WHEN 'YYYY', 'RRRR' THEN y := v;
        WHEN 'YYY' THEN y := this_year / 1000 * 1000 + v;
        WHEN 'YY' THEN y := this_year / 100 * 100 + v;
        WHEN 'RR' THEN y := CASE WHEN v < 50 THEN 2000 ELSE 1900 END + v;
        WHEN 'Y' THEN y := this_year / 10 * 10 + v;
        WHEN 'MM' THEN mo := v;
        WHEN 'DD' THEN dd := v;
        WHEN 'HH24' THEN h := v;
        WHEN 'HH12', 'HH' THEN h := v % 12;
        WHEN 'MI' THEN mi := v;
        WHEN 'SS' THEN s := v;
      END CASE;
    END IF;
  END LOOP;
  WHILE i <= n AND substr(t, i, 1) ~ '\s' LOOP i := i + 1; END LOOP;
  IF i <= n THEN
    RAISE EXCEPTION 'ORA-01830: date format picture ends before converting entire input string' USING ERRCODE = '22007';
  END IF;
  IF y < 1 OR y > 9999 THEN
    RAISE EXCEPTION 'ORA-01841: (full) year must be between -4713 and +9999, and not be 0' USING ERRCODE = '22008';
  END IF;
  IF mo < 1 OR mo > 12 THEN RAISE EXCEPTION 'ORA-01843: not a valid month' USING ERRCODE = '22008'; END IF;
  IF dd < 1 OR dd > extract(day FROM make_date(y, mo, 1) + interval '1 month - 1 day') THEN
    RAISE EXCEPTION 'ORA-01847: day of month must be between 1 and last day of month' USING ERRCODE = '22008';
  END IF;
  IF h > 23 THEN RAISE EXCEPTION 'ORA-01850: hour must be between 0 and 23' USING ERRCODE = '22008'; END IF;
  IF mi > 59 THEN RAISE EXCEPTION 'ORA-01851: minutes must be between 0 and 59' USING ERRCODE = '22008'; END IF;
  IF s > 59 THEN RAISE EXCEPTION 'ORA-01852: seconds must be between 0 and 59' USING ERRCODE = '22008'; END IF;
  RETURN make_timestamp(y, mo, dd, h, mi, s);
END $$;

-- Number masks of digits 9 and 0, '.'/'D', ','/'G', optionally FM in front:
-- one position for the sign, '#' when the number does not fit.
CREATE OR REPLACE FUNCTION ora.format_number(v numeric, mask text) RETURNS text LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  fill boolean := false;
  body text := mask;
  int_digits integer := 0; frac_digits integer := 0; first_zero integer := -1;
  has_point boolean := false; any_digit boolean := false; point_pos integer := -1;
  c text; i integer; k integer := 0; f integer := 0; padding integer := 0;
  r numeric; negative boolean; plain text; point integer;
  int_part text; frac_part text; zero_int boolean; int_body text; frac_body text;
  shown integer; first_shown integer; result text := ''; printed boolean := false; trimmed text;
BEGIN
  IF v IS NULL OR mask IS NULL THEN RETURN NULL; END IF;
  IF upper(left(body, 2)) = 'FM' THEN fill := true; body := substr(body, 3); END IF;
  FOR i IN 1 .. length(body) LOOP
    c := substr(body, i, 1);
    IF c IN ('9', '0') THEN
      any_digit := true;
      IF has_point THEN
        frac_digits := frac_digits + 1;
      ELSE
        IF c = '0' AND first_zero < 0 THEN first_zero := int_digits; END IF;
        int_digits := int_digits + 1;
      END IF;
    ELSIF c IN ('.', 'D', 'd') THEN
      IF has_point THEN RAISE EXCEPTION 'ORA-01481: invalid number format model' USING ERRCODE = '22023'; END IF;
      has_point := true;
      point_pos := i - 1;
    ELSIF c IN (',', 'G', 'g') THEN
      IF has_point THEN RAISE EXCEPTION 'ORA-01481: invalid number format model' USING ERRCODE = '22023'; END IF;
    ELSE
      RAISE EXCEPTION 'ORA-01481: invalid number format model' USING ERRCODE = '22023';
    END IF;
  END LOOP;
  IF NOT any_digit THEN RAISE EXCEPTION 'ORA-01481: invalid number format model' USING ERRCODE = '22023'; END IF;
  r := round(v, frac_digits);
  negative := r < 0;
  plain := ora.txt(abs(r));
  point := strpos(plain, '.');
  int_part := CASE WHEN point > 0 THEN left(plain, point - 1) ELSE plain END;
  frac_part := CASE WHEN point > 0 THEN substr(plain, point + 1) ELSE '' END;
  IF int_part = '' THEN int_part := '0'; END IF;
  frac_part := rpad(frac_part, frac_digits, '0');
  zero_int := int_part = '0';
  IF NOT zero_int AND length(int_part) > int_digits THEN RETURN repeat('#', length(body) + 1); END IF;
  int_body := CASE WHEN point_pos >= 0 THEN left(body, point_pos) ELSE body END;
  frac_body := CASE WHEN point_pos >= 0 THEN substr(body, point_pos + 2) ELSE '' END;
  -- A zero integer part shows no digit before the point, and a lone 0 without one.
  shown := CASE WHEN zero_int THEN CASE WHEN point_pos >= 0 THEN 0 ELSE 1 END ELSE length(int_part) END;
  first_shown := int_digits - shown;
  FOR i IN 1 .. length(int_body) LOOP
    c := substr(int_body, i, 1);
    IF c IN ('9', '0') THEN
      IF k >= first_shown THEN
        result := result || substr(int_part, length(int_part) - int_digits + k + 1, 1);
        printed := true;
      ELSIF first_zero >= 0 AND k >= first_zero THEN
        result := result || '0';
        printed := true;
      ELSE
        result := result || ' ';
      END IF;
      k := k + 1;
    ELSE
      result := result || CASE WHEN printed THEN ',' ELSE ' ' END;
    END IF;
  END LOOP;
  IF point_pos >= 0 THEN
    result := result || '.';
    FOR i IN 1 .. length(frac_body) LOOP
      c := substr(frac_body, i, 1);
      IF c IN ('9', '0') THEN
        f := f + 1;
        result := result || substr(frac_part, f, 1);
      END IF;
    END LOOP;
  END IF;
  IF fill THEN
    -- FM: no padding, and trailing zeros in 9 positions go.
    trimmed := trim(result);
    i := length(frac_body);
    WHILE i >= 1 AND substr(frac_body, i, 1) = '9' AND right(trimmed, 1) = '0' LOOP
      trimmed := left(trimmed, -1);
      i := i - 1;
    END LOOP;
    RETURN nullif(CASE WHEN negative THEN '-' ELSE '' END || trimmed, '');
  END IF;
  -- The sign takes the position just left of the first printed character.
  WHILE padding < length(result) AND substr(result, padding + 1, 1) = ' ' LOOP padding := padding + 1; END LOOP;
  RETURN repeat(' ', padding) || CASE WHEN negative THEN '-' ELSE ' ' END || substr(result, padding + 1);
END $$;

-- TO_CHAR: numbers as Oracle writes them, or by a number mask; dates by a date
-- mask (a number with a date mask is a day count, as on the embedded database).
CREATE OR REPLACE FUNCTION ora.to_char(v numeric) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT ora.txt(v)';
CREATE OR REPLACE FUNCTION ora.to_char(v text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT v';
CREATE OR REPLACE FUNCTION ora.to_char(v timestamp) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT ora.txt(v)';
CREATE OR REPLACE FUNCTION ora.is_number_mask(mask text) RETURNS boolean LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT regexp_replace(mask, '"[^"]*"', '', 'g') ~ '[09]'$$;
CREATE OR REPLACE FUNCTION ora.to_char(v numeric, mask text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT CASE WHEN ora.is_number_mask(mask) THEN ora.format_number(v, mask) ELSE ora.format_date(ora.day(v), mask) END$$;
CREATE OR REPLACE FUNCTION ora.to_char(v timestamp, mask text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
'SELECT ora.format_date(v, mask)';
CREATE OR REPLACE FUNCTION ora.to_char(v text, mask text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
'SELECT ora.to_char(ora.to_number(v), mask)';

-- TO_NUMBER: Oracle's number text (" -1.5 ", ".5", "1e3"); NaN and infinities are no numbers.
CREATE OR REPLACE FUNCTION ora.to_number(v text) RETURNS numeric LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE t text := trim(v);
BEGIN
  IF t IS NULL OR t = '' THEN RETURN NULL; END IF;
  IF t !~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN
    RAISE EXCEPTION 'ORA-01722: invalid number' USING ERRCODE = '22P02';
  END IF;
  RETURN t::numeric;
END $$;
CREATE OR REPLACE FUNCTION ora.to_number(v text, mask text) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT ora.to_number(CASE WHEN mask ~* '[,G]' THEN replace(v, ',', '') ELSE v END)$$;
CREATE OR REPLACE FUNCTION ora.to_number(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT v';

-- TO_DATE by Oracle's masks; without one, YYYY-MM-DD or YYYY-MM-DD HH24:MI:SS by length.
CREATE OR REPLACE FUNCTION ora.to_date(v text, mask text) RETURNS timestamp LANGUAGE sql STABLE PARALLEL SAFE AS
$$SELECT CASE WHEN nullif(trim(v), '') IS NULL OR mask IS NULL THEN NULL ELSE ora.parse_date(trim(v), mask) END$$;
CREATE OR REPLACE FUNCTION ora.to_date(v text) RETURNS timestamp LANGUAGE sql STABLE PARALLEL SAFE AS
$$SELECT ora.to_date(v, CASE WHEN length(trim(v)) > 10 THEN 'YYYY-MM-DD HH24:MI:SS' ELSE 'YYYY-MM-DD' END)$$;
CREATE OR REPLACE FUNCTION ora.to_date(v timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT v';
CREATE OR REPLACE FUNCTION ora.to_date(v numeric) RETURNS timestamp LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT ora.day(v)';

-- SUBSTR counts characters from 1; position 0 counts as 1 and a negative one
-- from the end; nothing left is NULL.
CREATE OR REPLACE FUNCTION ora.substr(s text, p numeric, l numeric) RETURNS text LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
  n numeric := char_length(s);
  st numeric := pg_catalog.trunc(p);
  len numeric := pg_catalog.trunc(l);
BEGIN
  IF s IS NULL OR p IS NULL OR l IS NULL OR len < 1 THEN RETURN NULL; END IF;
  IF st = 0 THEN st := 1; ELSIF st < 0 THEN st := n + st + 1; END IF;
  IF st < 1 OR st > n THEN RETURN NULL; END IF;
  RETURN nullif(pg_catalog.substr(s, st::integer, least(len, n)::integer), '');
END $$;
CREATE OR REPLACE FUNCTION ora.substr(s text, p numeric) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
$$SELECT ora.substr(s, p, char_length(s) + 1)$$;
CREATE OR REPLACE FUNCTION ora.substr(s numeric, p numeric) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
'SELECT ora.substr(ora.txt(s), p)';
CREATE OR REPLACE FUNCTION ora.substr(s numeric, p numeric, l numeric) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
'SELECT ora.substr(ora.txt(s), p, l)';

CREATE OR REPLACE FUNCTION ora.length(s text) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT nullif(char_length(s), 0)';
CREATE OR REPLACE FUNCTION ora.length(s numeric) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT char_length(ora.txt(s))';
CREATE OR REPLACE FUNCTION ora.length(s bytea) RETURNS integer LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT nullif(octet_length(s), 0)';

-- MOD keeps the dividend's sign and gives the dividend back for a zero divisor.
CREATE OR REPLACE FUNCTION ora.mod(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
'SELECT CASE WHEN b = 0 THEN a ELSE pg_catalog.mod(a, b) END';

CREATE OR REPLACE FUNCTION ora.upper(s text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT upper(s)';
CREATE OR REPLACE FUNCTION ora.upper(s numeric) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT ora.txt(s)';
CREATE OR REPLACE FUNCTION ora.lower(s text) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT lower(s)';
CREATE OR REPLACE FUNCTION ora.lower(s numeric) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT ora.txt(s)';

-- DECODE against a number: the value is read as a number first, as Oracle does.
CREATE OR REPLACE FUNCTION ora.num(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT v';
CREATE OR REPLACE FUNCTION ora.num(v text) RETURNS numeric LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT ora.to_number(v)';

CREATE OR REPLACE FUNCTION ora.rowid(t tid) RETURNS text LANGUAGE sql IMMUTABLE PARALLEL SAFE AS 'SELECT t::text';

-- SYSDATE: the server's clock to the second; USER: the session's Oracle user.
CREATE OR REPLACE FUNCTION ora.sysdate() RETURNS timestamp LANGUAGE sql STABLE PARALLEL SAFE AS 'SELECT localtimestamp(0)';
CREATE OR REPLACE FUNCTION ora.username() RETURNS text LANGUAGE sql STABLE PARALLEL SAFE AS
$$SELECT coalesce(nullif(current_setting('@USER_SETTING@', true), ''), upper(session_user::text))$$;
RESET check_function_bodies;
)SQL";

}  // namespace

// Returns the full install script with its placeholders filled. In that script every
// number-to-text path goes through ora.txt, which drops trailing zeros and the leading zero:
// trim_scale turns 2.50 into 2.5, and the regular expression turns 0.5 into .5 while keeping a
// minus sign, so -0.25 gives -.25. ora.concat skips NULL parts, because array_to_string ignores
// NULL elements, and turns an empty join into NULL. ora.dkey maps NULL to a fixed sentinel so
// DECODE sees two NULLs as equal, and ora.divisor widens integer divisors to numeric so 7 / 2
// yields 3.5.
QString PgDialect::installSql() {
    // The placeholders are plain text swaps. @VERSION@ sits in the schema comment, so version n
    // becomes the fixed prefix followed by n, which is the text installedVersion parses.
    // @USER_SETTING@ sits inside a quoted literal passed to current_setting(name, true), which
    // returns NULL rather than failing when the setting is unset. Together with nullif, an unset
    // or empty setting makes ora.username fall back to the upper-cased session user. kUserSetting
    // is pasted unescaped into that literal, so it must contain no single quote.
    return QString::fromUtf8(kSql)
        .replace(QLatin1String("@VERSION@"), QString::number(kVersion))
        .replace(QLatin1String("@USER_SETTING@"), QLatin1String(kUserSetting));
}

// Runs the script in one PQexec call, which libpq allows to carry many statements. The script can
// be rerun over an existing install for three reasons: the schema is created only if absent, every
// function uses CREATE OR REPLACE, and the DO block creates each of its three operators only when
// to_regoperator finds none with that signature. check_function_bodies is off while the script
// runs, so a function may call one defined further down, such as ora.trunc(text) calling
// ora.to_number. The closing RESET returns the setting to its default.
void PgDialect::install(pg_conn* conn) {
    // toUtf8 makes a temporary byte array that lives until the end of this full statement. The
    // pointer from constData therefore stays valid for the whole PQexec call. Keeping that pointer
    // in a variable for later use would leave it dangling.
    PGresult* result = PQexec(conn, installSql().toUtf8().constData());
    // PQexec reports only the last statement's result, here the RESET, which gives COMMAND_OK.
    // TUPLES_OK is also accepted, so a script ending in a query would pass as well. The first
    // failing statement stops the script and leaves its error in this result. Because the
    // statements share one transaction, the statements before it are undone.
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    // Any statement's failure ends up here. One example is a CREATE OR REPLACE that changes the
    // return type or argument names of a function an older install already has, which PostgreSQL
    // refuses.
    if (!ok) {
        // The error is built while the result is still alive, because pgError reads the result
        // along with the connection and nothing may read the result after PQclear.
        const app::DatabaseError error = ErrorMapping::pgError(result, conn);
        // Cleared before the throw, because once the exception leaves the function nothing else
        // holds this pointer to free it.
        PQclear(result);
        // Throws the error built above. The result it came from is already freed, so the error
        // must not point into that result.
        throw error;
    }
    // On success nothing in the result is needed, so it is freed before returning normally.
    PQclear(result);
}

// Reads the number the script stamped into the ora schema's comment. It returns 0 when there is no
// such schema, when the schema has no comment, when the query fails, or when the text after the
// prefix is not a whole integer.
int PgDialect::installedVersion(pg_conn* conn) {
    // pg_namespace holds one row per schema and nspname is unique, so the query yields no row when
    // ora is absent and one row otherwise. obj_description with the catalog name pg_namespace
    // gives that schema's comment, or NULL when it has none.
    PGresult* result = PQexec(conn, "SELECT obj_description(oid, 'pg_namespace') FROM pg_namespace WHERE nspname = 'ora'");
    // 0 stands for no installed dialect and remains the answer on every path that does not parse a
    // version.
    int version = 0;
    // For a NULL comment, PQgetvalue returns an empty string, so mid gives empty text and toInt
    // gives 0. Otherwise mid skips as many bytes as the prefix has, without comparing them, and
    // toInt reads the rest: the prefix followed by 12 yields 12. This prefix and the COMMENT ON
    // SCHEMA text in the script must stay identical. If they differ, the cut falls in the wrong
    // place and the number reads as 0 or wrong.
    if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1)
        version = QByteArray(PQgetvalue(result, 0, 0)).mid(QByteArray("Oracle dialect, version ").size()).toInt();
    // Freed on every path, including failed queries and unexpected row counts, before the value is
    // returned.
    PQclear(result);
    // A 0 here does not say which of the cases above produced it, only that no version could be
    // read.
    return version;
}

}  // namespace korva::data
