-- The production-history database of the installation (AEData/Prohistory.mdb): both tables, no rows.
-- Columns are read and written by their position: their order is part of the file's format.
-- A day is stored as its ISO 8601 text (YYYY-MM-DD), so that texts compare and sort as the days do.

-- One row a day for the machine as a whole.
CREATE TABLE manage_history (
    production_date TEXT NOT NULL,    -- the day
    production_num  INTEGER NOT NULL, -- parts produced that day
    production_time INTEGER NOT NULL, -- production time, s
    running_time    INTEGER NOT NULL, -- running time, s
    operation_time  INTEGER NOT NULL, -- operation time, s
    estop_time      INTEGER NOT NULL, -- time in emergency stop, s
    alarmwarn_time  INTEGER NOT NULL  -- time with an alarm or warning, s
);
CREATE INDEX manage_history_day ON manage_history (production_date);

-- One row a day and model (part program).
CREATE TABLE product_history (
    production_date TEXT NOT NULL,    -- the day
    model_name      TEXT NOT NULL,    -- the model
    production_num  INTEGER NOT NULL, -- parts of this model produced that day
    production_time INTEGER NOT NULL, -- production time of this model, s
    running_time    INTEGER NOT NULL  -- running time of this model, s
);
CREATE INDEX product_history_day ON product_history (production_date, model_name);
